-- Holds the place of step 9, which the books' guards bring (a branch of its
-- own): the step table refuses gaps, and this branch's step is number 11.
-- Removed when that step joins; it changes nothing.
SELECT 1;
