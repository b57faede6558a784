-- Reserved for the stock's step of the same number (kept empty here).
SELECT 1;
