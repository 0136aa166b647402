-- Configuration records. DEFAULT is the one the demo ini file names ([Database] ConfCode):
-- with that code the program only reads the row, so it must exist. Folders are relative to
-- the data home (the program folder), so the data home can move; the databases lie in the
-- data home itself, as the ini file's DirDati and DirPrivata say. SEDE01 serves an
-- installation with its own code: the program rewrites that row from the ini file's main
-- folder when it starts with it.
INSERT INTO CONFIGUR ("Codice configurazione", "Dir database lavoro", "Dir database privato",
  Descrizione, Stazione, Utilizzatore, "Dir progetti", "Dir verifiche INTERNI",
  "Dir verifiche ESTERNI", "Dir curve INTERNI", "Dir curve ESTERNI", "Dir composizioni",
  "Dir simboli DXF", "Dir piantine DXF", "Dir stampa", "Dir distinte", "Dir tmp",
  "Dir fotografie", "Dir disegni", "Dir ambientazioni", "Dir textures", "Dir arredi",
  CreazioneUtente, CreazioneData, ModificaUtente, ModificaData, XMLGuid) VALUES
  ('DEFAULT', '.\', '.\', 'Default', '', '', '.\Projects\', '.\ProjectsInteriors\',
   '.\ProjectsExteriors\', 'ACCESS', 'Brivane', '.\Lds\', '.\Symbols\', '.\Drawings\',
   '.\Out\', '.\Out\', '.\Temp\', '.\', '.\', '.\', '.\Textures\', '.\Furnitures\',
   'DEMO', @NOW, 'DEMO', @NOW, '{6F1C2B9E-4D3A-4E8B-9C21-5A7D0E3F8B41}'),
  ('SEDE01', '.\', '.\', 'Sede 01', 'SEDE01', 'Ufficio tecnico', '.\Projects\',
   '.\ProjectsInteriors\', '.\ProjectsExteriors\', 'ACCESS', 'Brivane', '.\Lds\',
   '.\Symbols\', '.\Drawings\', '.\Out\', '.\Out\', '.\Temp\', '.\', '.\', '.\',
   '.\Textures\', '.\Furnitures\',
   'DEMO', @NOW, 'DEMO', @NOW, '{0B8E4F27-93C6-4A15-B7D2-E1F6A8C93D05}');
