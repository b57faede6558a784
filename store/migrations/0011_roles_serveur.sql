-- The twin of PostgreSQL's 0011_roles_serveur, which separates the owner of
-- a shared server's tables from the workstations' role. A SQLite file has
-- no roles: whoever can write the file can write every table, and the
-- file's own guards are all there is. This step changes nothing here, and
-- exists so both engines count the same steps.
SELECT 1;
