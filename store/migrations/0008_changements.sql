-- The twin of PostgreSQL's 0008_changements, which makes every data table
-- notify the other workstations of its changes. A SQLite file has one
-- program writing it at a time and nobody to notify: this step changes
-- nothing here, and exists so both engines count the same steps.
SELECT 1;
