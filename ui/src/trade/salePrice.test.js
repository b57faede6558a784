import { describe, expect, it } from 'vitest';
import { lineWithArticle } from './salePrice.js';

const ARTICLES = [{ id: 1, prix_unitaire: 1500 }, { id: 2, prix_unitaire: 99.5 }];
const line = (prix_unitaire) => ({ article: '', quantite: '3', prix_unitaire });

describe('a sale line\'s price', () => {
  it.each([
    ['an empty price takes the prix de vente', line(''), '1', true, { article: '1', quantite: '3', prix_unitaire: '1500' }],
    ['in whole francs', line(' '), '2', true, { article: '2', quantite: '3', prix_unitaire: '100' }],
    ['a typed price stays', line('1200'), '1', true, { article: '1', quantite: '3', prix_unitaire: '1200' }],
    ['a purchase line is not filled', line(''), '1', false, { article: '1', quantite: '3', prix_unitaire: '' }],
    ['no article chosen fills nothing', line(''), '', true, { article: '', quantite: '3', prix_unitaire: '' }],
  ])('%s', (_, before, article, prefill, after) => {
    expect(lineWithArticle(before, article, ARTICLES, prefill)).toEqual(after);
  });
});
