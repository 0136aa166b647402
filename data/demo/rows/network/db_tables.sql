-- Settings of every table the configurator opens, in the network catalogue (local and user
-- tables read theirs from here too). Key: the SQL table name (the name before the first ".",
-- upper-cased). TAB_Primary lists the key fields joined by ";" (names with blanks as written).
-- TAB_Indexes is left empty: the configurator writes the index text it finds at the first open.
-- TAB_LastModified is the build time; cache files older than it (plus 3 s) are not used.

-- System table
INSERT INTO DB_TABLES (TAB_Tabella, TAB_Primary, TAB_BaseTable, TAB_IdentityField0, TAB_IdentityField1,
  TAB_FindKeyMethod, TAB_BufferCount, TAB_Policy, TAB_Performance, TAB_Indexes, TAB_LastModified) VALUES
  ('DB_TABLES', 'TAB_Tabella', 'DB_TABLES', '', '', 0, 0, 'toco_memory', '', '', @NOW);

-- Texts: loaded whole, kept in a local cache file that the change stamp validates
INSERT INTO DB_TABLES (TAB_Tabella, TAB_Primary, TAB_BaseTable, TAB_IdentityField0, TAB_IdentityField1,
  TAB_FindKeyMethod, TAB_BufferCount, TAB_Policy, TAB_Performance, TAB_Indexes, TAB_LastModified) VALUES
  ('O7_TRAD', 'Id', 'O7_TRAD', '', '', 0, 0, 'toco_memory_local_cached', '', '', @NOW),
  ('O7_TRAU', 'Id', 'O7_TRAU', '', '', 0, 0, 'toco_memory_local_cached', '', '', @NOW);

-- Dictionary (O7_DESU has a memo column: on demand)
INSERT INTO DB_TABLES (TAB_Tabella, TAB_Primary, TAB_BaseTable, TAB_IdentityField0, TAB_IdentityField1,
  TAB_FindKeyMethod, TAB_BufferCount, TAB_Policy, TAB_Performance, TAB_Indexes, TAB_LastModified) VALUES
  ('O7_TABE', 'TAB_Id', 'O7_TABE', '', '', 0, 0, 'toco_memory', '', '', @NOW),
  ('O7_DESN', 'DD_Lingua;DD_IdTabe', 'O7_DESN', '', '', 0, 0, 'toco_memory', '', '', @NOW),
  ('O7_DESU', 'DU_Lingua;DU_IdTabe', 'O7_DESU', '', '', 0, 0, 'toco_query_on_demand', '', '', @NOW);

-- Users and rule engine (O7_GCOD is large in a real catalogue and holds a memo: on demand)
INSERT INTO DB_TABLES (TAB_Tabella, TAB_Primary, TAB_BaseTable, TAB_IdentityField0, TAB_IdentityField1,
  TAB_FindKeyMethod, TAB_BufferCount, TAB_Policy, TAB_Performance, TAB_Indexes, TAB_LastModified) VALUES
  ('UTENTI', 'Utente', 'UTENTI', '', '', 0, 0, 'toco_memory', '', '', @NOW),
  ('O7_SETS', 'STS_Utente;STS_Tiposet;STS_Chiave1;STS_Chiave2;STS_Chiave3', 'O7_SETS', '', '', 0, 0, 'toco_memory', '', '', @NOW),
  ('O7_GCOD', 'Tiporecord;progressivo', 'O7_GCOD', '', '', 0, 0, 'toco_query_on_demand', '', '', @NOW),
  ('O7_TREE', 'TAB_Id', 'O7_TREE', '', '', 0, 0, 'toco_memory', '', '', @NOW);

-- Products and lamps: large in a real catalogue, searched by key: on demand
INSERT INTO DB_TABLES (TAB_Tabella, TAB_Primary, TAB_BaseTable, TAB_IdentityField0, TAB_IdentityField1,
  TAB_FindKeyMethod, TAB_BufferCount, TAB_Policy, TAB_Performance, TAB_Indexes, TAB_LastModified) VALUES
  ('PRODOTTI', 'Codice prodotto', 'PRODOTTI', '', '', 0, 0, 'toco_query_on_demand', '', '', @NOW),
  ('PRODLAMP', 'Prodotto id;Lampada id', 'PRODLAMP', '', '', 0, 0, 'toco_query_on_demand', '', '', @NOW),
  ('PRODUTTO', 'Produttore', 'PRODUTTO', '', '', 0, 0, 'toco_memory', '', '', @NOW),
  ('LAMPADE', 'Lampada', 'LAMPADE', '', '', 0, 0, 'toco_query_on_demand', '', '', @NOW),
  ('O7_PROD', 'PR2_Codice', 'O7_PROD', '', '', 0, 0, 'toco_memory', '', '', @NOW);

-- Bodies, colours, families, articles: small, loaded whole
INSERT INTO DB_TABLES (TAB_Tabella, TAB_Primary, TAB_BaseTable, TAB_IdentityField0, TAB_IdentityField1,
  TAB_FindKeyMethod, TAB_BufferCount, TAB_Policy, TAB_Performance, TAB_Indexes, TAB_LastModified) VALUES
  ('CORPI', 'Corpo', 'CORPI', '', '', 0, 0, 'toco_memory', '', '', @NOW),
  ('COLORI', 'Colore', 'COLORI', '', '', 0, 0, 'toco_memory', '', '', @NOW),
  ('FAMIGLIE', 'Famiglia', 'FAMIGLIE', '', '', 0, 0, 'toco_memory', '', '', @NOW),
  ('O7_ARRE', 'ART_Codice', 'O7_ARRE', '', '', 0, 0, 'toco_memory', '', '', @NOW),
  ('O7_CRAL', 'COLORE RGB', 'O7_CRAL', '', '', 0, 0, 'toco_memory', '', '', @NOW),
  ('O7_CONA', 'CON_Codice', 'O7_CONA', '', '', 0, 0, 'toco_memory', '', '', @NOW);

-- Photometry: curve headers on demand; the sections declare a master field and keep their own
-- policy (on demand) whatever is stored here
INSERT INTO DB_TABLES (TAB_Tabella, TAB_Primary, TAB_BaseTable, TAB_IdentityField0, TAB_IdentityField1,
  TAB_FindKeyMethod, TAB_BufferCount, TAB_Policy, TAB_Performance, TAB_Indexes, TAB_LastModified) VALUES
  ('FOTOMETR', 'Codice curva', 'FOTOMETR', '', '', 0, 0, 'toco_query_on_demand', '', '', @NOW),
  ('FOTOSEZI', 'ART_Id;Numero sezione', 'FOTOSEZI', '', '', 0, 0, 'toco_query_on_demand', '', '', @NOW),
  ('FOTOESTE', 'Codice curva', 'FOTOESTE', '', '', 0, 0, 'toco_memory', '', '', @NOW),
  ('EU_TIPOA', 'Codice', 'EU_TIPOA', '', '', 0, 0, 'toco_memory', '', '', @NOW),
  ('EU_SIMME', 'Codice', 'EU_SIMME', '', '', 0, 0, 'toco_memory', '', '', @NOW);

-- LED and spectra (the spectral values are many rows per spectrum: on demand)
INSERT INTO DB_TABLES (TAB_Tabella, TAB_Primary, TAB_BaseTable, TAB_IdentityField0, TAB_IdentityField1,
  TAB_FindKeyMethod, TAB_BufferCount, TAB_Policy, TAB_Performance, TAB_Indexes, TAB_LastModified) VALUES
  ('LAMPADE_LED', 'Id Lampada;Id LED', 'LAMPADE_LED', '', '', 0, 0, 'toco_memory', '', '', @NOW),
  ('SPETTRO', 'Id_Spettro', 'SPETTRO', '', '', 0, 0, 'toco_memory', '', '', @NOW),
  ('SPETTRO_ASSOCIAZIONE', 'Codice associazione;Id_Spettro', 'SPETTRO_ASSOCIAZIONE', '', '', 0, 0, 'toco_memory', '', '', @NOW),
  ('SPETTRO_VALORI', 'Id_Spettro;Lunghezza onda', 'SPETTRO_VALORI', '', '', 0, 0, 'toco_query_on_demand', '', '', @NOW),
  ('LED_ANAG', 'Tipo;Valore', 'LED_ANAG', '', '', 0, 0, 'toco_memory', '', '', @NOW);

-- Emergency, coefficients, mounting
INSERT INTO DB_TABLES (TAB_Tabella, TAB_Primary, TAB_BaseTable, TAB_IdentityField0, TAB_IdentityField1,
  TAB_FindKeyMethod, TAB_BufferCount, TAB_Policy, TAB_Performance, TAB_Indexes, TAB_LastModified) VALUES
  ('O7_EMER', 'EME_Codice;EME_Lampada;EME_Numero', 'O7_EMER', '', '', 0, 0, 'toco_memory', '', '', @NOW),
  ('O7_COEF', 'CF_Accessorio;CF_Colore', 'O7_COEF', '', '', 0, 0, 'toco_memory', '', '', @NOW),
  ('MONTAGGI_ARTICOLI', 'Articolo;Montaggio', 'MONTAGGI_ARTICOLI', '', '', 0, 0, 'toco_memory', '', '', @NOW),
  ('MONTAGGI_ANAG_NORDA', 'COD_MONT', 'MONTAGGI_ANAG_NORDA', '', '', 0, 0, 'toco_memory', '', '', @NOW);

-- Luminaire identifiers (local database, and optionally the network catalogue: one row serves
-- both); HASH_Id is given by the database
INSERT INTO DB_TABLES (TAB_Tabella, TAB_Primary, TAB_BaseTable, TAB_IdentityField0, TAB_IdentityField1,
  TAB_FindKeyMethod, TAB_BufferCount, TAB_Policy, TAB_Performance, TAB_Indexes, TAB_LastModified) VALUES
  ('O7_HAFE', 'HASH_C1;HASH_Progressivo', 'O7_HAFE', 'HASH_Id', '', 0, 0, 'toco_memory', '', '', @NOW);

-- Local database
INSERT INTO DB_TABLES (TAB_Tabella, TAB_Primary, TAB_BaseTable, TAB_IdentityField0, TAB_IdentityField1,
  TAB_FindKeyMethod, TAB_BufferCount, TAB_Policy, TAB_Performance, TAB_Indexes, TAB_LastModified) VALUES
  ('CONFIGUR', 'Codice configurazione', 'CONFIGUR', '', '', 0, 0, 'toco_memory', '', '', @NOW),
  ('DEMO_FORMULE', 'Chiave', 'DEMO_FORMULE', '', '', 0, 0, 'toco_memory', '', '', @NOW);

-- User database: same keys and policies as the network counterparts
INSERT INTO DB_TABLES (TAB_Tabella, TAB_Primary, TAB_BaseTable, TAB_IdentityField0, TAB_IdentityField1,
  TAB_FindKeyMethod, TAB_BufferCount, TAB_Policy, TAB_Performance, TAB_Indexes, TAB_LastModified) VALUES
  ('FOUTCORP', 'Corpo', 'FOUTCORP', '', '', 0, 0, 'toco_memory', '', '', @NOW),
  ('FOUTLAMP', 'Lampada', 'FOUTLAMP', '', '', 0, 0, 'toco_query_on_demand', '', '', @NOW),
  ('FOUTMETR', 'Codice curva', 'FOUTMETR', '', '', 0, 0, 'toco_query_on_demand', '', '', @NOW),
  ('FOUTSEZI', 'ART_Id;Numero sezione', 'FOUTSEZI', '', '', 0, 0, 'toco_query_on_demand', '', '', @NOW),
  ('FOUTPLAM', 'Prodotto id;Lampada id', 'FOUTPLAM', '', '', 0, 0, 'toco_query_on_demand', '', '', @NOW),
  ('FOUTPROU', 'Produttore', 'FOUTPROU', '', '', 0, 0, 'toco_memory', '', '', @NOW),
  ('FOUTPROD', 'Codice prodotto', 'FOUTPROD', '', '', 0, 0, 'toco_query_on_demand', '', '', @NOW);
