-- Catalogue tree (family 1, root key PROVE). Captions tested by their content (the level-0
-- INTERNI/ESTERNI captions, the "Configuratore Fendrel" prefix of the products) use text id 0,
-- so they read the same in every language; the insertion captions use the text ids that the
-- insertion test compares with (90755 raised, 90787 ground). TAB_Invisibile: 0 shown, 20 from
-- visibility level 2, 100 only at level 100, other values hidden. Hidden rows come first, so
-- the visibility level chooses which product the start-up search finds. Row 13 belongs to
-- another family. No row points back to an ancestor.
INSERT INTO O7_TREE (TAB_Id, TAB_Famiglia, TAB_Padre, TAB_Figlio, TAB_Sequenza, TAB_PuntDescr,
  TAB_Descrizione, TAB_Dati, TAB_Rules, TAB_Attributo, TAB_Invisibile) VALUES
  (1, 1, 'PROVE', 'EST', 1, 0, 'Esterni', '', '', '', 100),
  (2, 1, 'EST', 'GRD', 1, 90787, '', '', '', '', 0),
  (3, 1, 'GRD', 'FEN24EX', 1, 0, 'Configuratore Fendrel Orlan 24 Outdoor', '', 'FEN24EX', '', 0),
  (4, 1, 'PROVE', 'INT', 2, 0, 'Interni', '', '', '', 0),
  (5, 1, 'INT', 'RAI', 1, 90755, '', '', '', '', 0),
  (6, 1, 'RAI', 'FEN24ST', 1, 0, 'Configuratore Fendrel Orlan 24 (regole)', '', 'FEN24ST', '', 20),
  (7, 1, 'RAI', 'FEN24RB', 2, 0, 'Configuratore Fendrel Orlan 24 Recessed', '', 'FEN24RB', '', 0),
  (8, 1, 'PROVE', 'ROOT', 3, 520001, 'Varie', '', '', '', 0),
  (9, 1, 'ROOT', 'DAYLIGHT', 1, 0, 'Daylight', '', '', '', 0),
  (10, 1, 'ROOT', 'UTENTE', 2, 0, 'Utente', '', '', '', 0),
  (11, 1, 'ROOT', 'ALTRO', 3, 520002, 'Altro', '', '', '', 0),
  (12, 1, 'PROVE', 'NASC', 4, 0, 'Nascosto', '', '', '', 50),
  (13, 2, 'PROVE', 'FAM2', 1, 0, 'Famiglia 2', '', '', '', 0);
