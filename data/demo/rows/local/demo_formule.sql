-- The demo formulas count the aggregate loads in this row (edit, set, post through a query
-- slot on the local database).
INSERT INTO DEMO_FORMULE (Chiave, Valore, Contatore) VALUES
  ('CARICAMENTI', 'Caricamenti del configuratore', 0);
