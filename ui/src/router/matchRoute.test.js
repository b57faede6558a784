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
