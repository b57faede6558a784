import { describe, expect, it } from 'vitest';
import { matchRoute } from './matchRoute.js';

const ROUTES = [{ path: '/' }, { path: '/achats' }, { path: '/comptabilite' }];

describe('matchRoute', () => {
  it.each([
    ['/', '/'],
    ['', '/'],
    ['//', '/'],
    ['/achats', '/achats'],
    ['/achats/', '/achats'],
    ['/ACHATS', '/achats'],
    ['/Comptabilite//', '/comptabilite'],
  ])('%j shows %j', (path, route) => {
    expect(matchRoute(ROUTES, path)?.path).toBe(route);
  });

  it.each(['/inconnu', '/achats/12', '/achatsx', '/index.html'])('%j matches nothing', (path) => {
    expect(matchRoute(ROUTES, path)).toBeUndefined();
  });
});

describe('matchRoute with a nested route', () => {
  const NESTED = [{ path: '/' }, { path: '/achats' }, { path: '/rapports', nested: true }];
  it.each([
    ['/rapports', '/rapports'],
    ['/rapports/bilan', '/rapports'],
    ['/Rapports/Grand-Livre/', '/rapports'],
  ])('%j shows %j', (path, route) => {
    expect(matchRoute(NESTED, path)?.path).toBe(route);
  });
  it.each(['/rapportsx', '/rapportsx/bilan', '/achats/12'])('%j matches nothing', (path) => {
    expect(matchRoute(NESTED, path)).toBeUndefined();
  });
});
