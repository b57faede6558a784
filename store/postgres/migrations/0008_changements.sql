-- Live view: every statement that writes a data table notifies the channel
-- tamarel_changements with the table's name, and the listener of each
-- workstation (store/postgres/change_listener.h) tells its pages which
-- lists to read again. The server sends a transaction's notifications when
-- it commits, each (channel, name) pair once, so a voucher of ten lines
-- gives one "ecritures", and a rolled-back change gives none.
--
-- Statement-level triggers cost one call per statement, not per row. They
-- are put on every table of the schema but the version table by
-- tamarel_notifier_partout(), which a later step that adds a table calls
-- again at its end (tests/store/change_listener_test.cpp checks that no
-- table is left without one).

CREATE FUNCTION tamarel_notifier() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pg_notify('tamarel_changements', TG_TABLE_NAME);
  RETURN NULL;
END $$;

CREATE FUNCTION tamarel_notifier_partout() RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  t text;
BEGIN
  FOR t IN
    SELECT c.relname FROM pg_class c
    WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'p')
      AND c.relname <> 'tamarel_schema'
      AND NOT EXISTS (SELECT 1 FROM pg_trigger g WHERE g.tgrelid = c.oid AND g.tgname = 'tamarel_changements')
  LOOP
    EXECUTE format('CREATE TRIGGER tamarel_changements AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON %I '
                   'FOR EACH STATEMENT EXECUTE FUNCTION tamarel_notifier()', t);
  END LOOP;
END $$;

SELECT tamarel_notifier_partout();
