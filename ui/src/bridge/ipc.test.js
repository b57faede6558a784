import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { invokeCommand, registerCallback } from './ipc.js';

// A stand-in for the shell's __CORE_IPC__: records each message so the test
// can answer it the way the core's answer script does, by calling
// window["_" + id] (or finding nothing there).
function installFakeIpc() {
  const messages = [];
  window.__CORE_IPC__ = (message) => messages.push(message);
  const answer = (id, value) => {
    const callback = window[`_${id}`];
    if (typeof callback === 'function') callback(value);
    return typeof callback === 'function';
  };
  return { messages, answer };
}

const callbackProperties = () => Object.keys(window).filter((key) => /^_\d+$/.test(key));

describe('registerCallback', () => {
  afterEach(() => callbackProperties().forEach((key) => delete window[key]));

  it('draws the id from crypto.getRandomValues on one 32-bit unsigned integer', () => {
    const spy = vi.spyOn(window.crypto, 'getRandomValues').mockImplementation((array) => {
      expect(array).toBeInstanceOf(Uint32Array);
      expect(array.length).toBe(1);
      array[0] = 4294967295;
      return array;
    });
    expect(registerCallback(() => {}, true)).toBe(4294967295);
    expect(typeof window._4294967295).toBe('function');
    spy.mockRestore();
  });

  it('defines a property that page code cannot overwrite but can delete', () => {
    const id = registerCallback(() => 'first', false);
    const descriptor = Object.getOwnPropertyDescriptor(window, `_${id}`);
    expect(descriptor).toMatchObject({ writable: false, configurable: true });
    expect(() => {
      'use strict';
      window[`_${id}`] = () => 'replaced';
    }).toThrow(TypeError);
    expect(window[`_${id}`]()).toBe('first');
    delete window[`_${id}`];
    expect(`_${id}` in window).toBe(false);
  });

  it.each([
    ['one-shot', true, false],
    ['persistent', false, true],
  ])('a %s callback passes the value on and stays: %s', (_, once, stays) => {
    const received = [];
    const id = registerCallback((value) => received.push(value), once);
    window[`_${id}`]({ a: 1 });
    expect(received).toEqual([{ a: 1 }]);
    expect(`_${id}` in window).toBe(stays);
  });

  it('accepts no function: the value is dropped', () => {
    const id = registerCallback(undefined, true);
    expect(() => window[`_${id}`]('x')).not.toThrow();
  });
});

describe('invokeCommand', () => {
  let ipc;
  beforeEach(() => {
    ipc = installFakeIpc();
  });
  afterEach(() => {
    delete window.__CORE_IPC__;
    callbackProperties().forEach((key) => delete window[key]);
  });

  it('posts cmd, callback and error first, then the arguments', () => {
    invokeCommand('add_article', { article: { code: 'A' } });
    const [message] = ipc.messages;
    expect(Object.keys(message)).toEqual(['cmd', 'callback', 'error', 'article']);
    expect(message.cmd).toBe('add_article');
    expect(message.article).toEqual({ code: 'A' });
    expect(message.callback).not.toBe(message.error);
    expect(typeof window[`_${message.callback}`]).toBe('function');
    expect(typeof window[`_${message.error}`]).toBe('function');
  });

  it('sends only the envelope when no arguments are given', () => {
    invokeCommand('get_articles');
    expect(Object.keys(ipc.messages[0])).toEqual(['cmd', 'callback', 'error']);
  });

  it.each([
    ['success', 'callback', 'resolves', ['a', 'b']],
    ['error', 'error', 'rejects', 'UNIQUE constraint failed: articles.code'],
  ])('on %s the promise %s with the value and neither property remains', async (_, which, outcome, value) => {
    const promise = invokeCommand('get_articles');
    const message = ipc.messages[0];
    expect(ipc.answer(message[which], value)).toBe(true);
    if (outcome === 'resolves') await expect(promise).resolves.toEqual(value);
    else await expect(promise).rejects.toBe(value);
    expect(`_${message.callback}` in window).toBe(false);
    expect(`_${message.error}` in window).toBe(false);
  });

  it('answers a call once: a second answer finds no callback', async () => {
    const promise = invokeCommand('get_achats');
    const { callback, error } = ipc.messages[0];
    ipc.answer(callback, []);
    expect(ipc.answer(error, 'late')).toBe(false);
    expect(ipc.answer(callback, ['again'])).toBe(false);
    await expect(promise).resolves.toEqual([]);
  });

  it('keeps concurrent calls apart', async () => {
    const first = invokeCommand('get_articles');
    const second = invokeCommand('get_achats');
    const [a, b] = ipc.messages;
    ipc.answer(b.callback, ['achat']);
    ipc.answer(a.error, 'database is locked');
    await expect(second).resolves.toEqual(['achat']);
    await expect(first).rejects.toBe('database is locked');
  });

  it('rejects and leaves no callback when the page has no bridge', async () => {
    delete window.__CORE_IPC__;
    await expect(invokeCommand('get_articles')).rejects.toBeInstanceOf(TypeError);
    expect(callbackProperties()).toEqual([]);
  });
});
