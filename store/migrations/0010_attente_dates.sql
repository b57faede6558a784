-- Holds the place of step 10, which the closed-year date rule brings (a
-- branch of its own): the step table refuses gaps, and this branch's step is
-- number 11. Removed when that step joins; it changes nothing.
SELECT 1;
