import { describe, expect, it } from 'vitest';
import { periodRange } from './periods.js';
import { reportRequest } from './requests.js';

describe('the État des stocks request', () => {
  it('asks the core for the stock as at the end of a past period', () => {
    const [command, args] = reportRequest({ rapport: 'etat_stocks' }, periodRange('Mars 2020'), false);
    expect([command, args]).toEqual(['get_etat_stocks', { date: '2020-03-31' }]);
  });
});
