-- Two kinds of login on a shared server. The owner of the tables (the login
-- that runs the steps: tamarel_proprietaire in the README's setup) changes
-- the schema; the workstations log in as members of the group role
-- tamarel_poste, which may read and write the data and nothing more: no
-- TRUNCATE, no ALTER TABLE (so no DISABLE TRIGGER), no DROP, no CREATE in
-- the schema. Without this, every workstation owned the tables and could
-- switch the guards off, rewrite validated vouchers and recompute the chain.
--
-- The guards and the other trigger functions run as the owner (SECURITY
-- DEFINER), so a trigger may write what a workstation may only read (the
-- daily fold, the chain's anchor, an article's quantity), with a search
-- path fixed to this schema: a workstation's own temporary tables or
-- search path never reach inside them, and nobody but the owner may attach
-- them to a table.
--
-- tamarel_droits_postes() does it all from the catalogue rather than from a
-- list, so it covers whatever tables and functions exist when it runs. A
-- later step that adds a table or a trigger function calls it again at its
-- end, as it calls tamarel_notifier_partout(); "Préparer le serveur" calls
-- it too (store/postgres/server_setup.h), which also reaches a role created
-- after the step ran.

CREATE FUNCTION tamarel_droits_postes() RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  here text := current_schema();
  here_oid oid := (SELECT oid FROM pg_namespace WHERE nspname = current_schema());
  f record;
  t record;
  columns text;
BEGIN
  FOR f IN
    SELECT p.oid::regprocedure AS name FROM pg_proc p
    WHERE p.pronamespace = here_oid AND p.prorettype = 'trigger'::regtype
      AND pg_has_role(p.proowner, 'USAGE')
  LOOP
    EXECUTE format('ALTER FUNCTION %s SECURITY DEFINER SET search_path = %I, pg_temp', f.name, here);
    -- Firing a trigger needs no right on its function; attaching one does.
    -- Without this, a workstation could hang the owner's functions on a
    -- temporary table of its own and write the stock or the fold as the
    -- owner.
    EXECUTE format('REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC', f.name);
  END LOOP;

  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'tamarel_poste') THEN
    BEGIN
      CREATE ROLE tamarel_poste NOLOGIN;
    EXCEPTION
      -- A login without CREATEROLE: the administrator creates the role, then
      -- prepares the server again.
      WHEN insufficient_privilege THEN RETURN;
      -- Another database of the same cluster created it meanwhile.
      WHEN duplicate_object OR unique_violation THEN NULL;
    END;
  END IF;

  IF EXISTS (SELECT 1 FROM pg_namespace WHERE oid = here_oid AND pg_has_role(nspowner, 'USAGE')) THEN
    EXECUTE format('REVOKE CREATE ON SCHEMA %I FROM PUBLIC', here);
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO tamarel_poste', here);
  END IF;

  FOR t IN
    SELECT c.oid::regclass AS name, c.relname, c.relkind FROM pg_class c
    WHERE c.relnamespace = here_oid AND c.relkind IN ('r', 'p', 'S', 'v')
      AND pg_has_role(c.relowner, 'USAGE')
  LOOP
    EXECUTE format('REVOKE ALL ON %s FROM tamarel_poste', t.name);
    IF t.relkind = 'S' THEN
      EXECUTE format('GRANT USAGE, SELECT ON SEQUENCE %s TO tamarel_poste', t.name);
    ELSIF t.relkind = 'v' THEN
      -- A view is read with its owner's rights: reading it is all it offers.
      EXECUTE format('GRANT SELECT ON %s TO tamarel_poste', t.name);
    ELSIF t.relname = 'tamarel_schema' OR t.relname LIKE 'soldes_jour%' OR t.relname LIKE '%ancre%' THEN
      -- Changed by the steps, or by triggers alone: the version, the daily
      -- fold and what its guards keep beside it, the chain's anchor.
      EXECUTE format('GRANT SELECT ON %s TO tamarel_poste', t.name);
    ELSIF t.relname = 'resultats_exercice' THEN
      -- A closed year's result is written once, by the closing, and the
      -- year never reopens (exercices_clos keeps its own guards).
      EXECUTE format('GRANT SELECT, INSERT ON %s TO tamarel_poste', t.name);
    ELSIF t.relname = 'articles' THEN
      -- An article's quantity is the sum of its movements: their trigger
      -- alone changes it. Every other column stays writable (and a row lock
      -- FOR UPDATE needs the right to update some column).
      SELECT string_agg(quote_ident(a.attname), ', ') INTO columns FROM pg_attribute a
      WHERE a.attrelid = t.name AND a.attnum > 0 AND NOT a.attisdropped AND a.attname <> 'quantite';
      EXECUTE format('GRANT SELECT, INSERT, DELETE, UPDATE (%s) ON %s TO tamarel_poste', columns, t.name);
    ELSE
      EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON %s TO tamarel_poste', t.name);
    END IF;
  END LOOP;

  FOR f IN
    SELECT p.oid::regprocedure AS name FROM pg_proc p
    WHERE p.pronamespace = here_oid AND p.prorettype <> 'trigger'::regtype
      AND pg_has_role(p.proowner, 'USAGE')
  LOOP
    EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO tamarel_poste', f.name);
  END LOOP;
END $$;

SELECT tamarel_droits_postes();
