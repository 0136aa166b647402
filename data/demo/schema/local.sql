-- Local database (BvLoc.sqlite, alias NELOLOC). Neutral SQL, see sqlgen.py.
-- Local tables read their settings from the network catalogue's DB_TABLES too.

-- Configuration record of the installation, one row per configuration code. The columns
-- are read in this order and a missing one makes the synchronisation fail: keep them all.
CREATE TABLE CONFIGUR (
  "Codice configurazione" @TEXT(255) NOT NULL,
  "Dir database lavoro"   @TEXT(255),
  "Dir database privato"  @TEXT(255),
  Descrizione             @TEXT(255),
  Stazione                @TEXT(255),
  Utilizzatore            @TEXT(255),
  "Dir progetti"          @TEXT(255),
  "Dir verifiche INTERNI" @TEXT(255),
  "Dir verifiche ESTERNI" @TEXT(255),
  "Dir curve INTERNI"     @TEXT(255),
  "Dir curve ESTERNI"     @TEXT(255),
  "Dir composizioni"      @TEXT(255),
  "Dir simboli DXF"       @TEXT(255),
  "Dir piantine DXF"      @TEXT(255),
  "Dir stampa"            @TEXT(255),
  "Dir distinte"          @TEXT(255),
  "Dir tmp"               @TEXT(255),
  "Dir fotografie"        @TEXT(255),
  "Dir disegni"           @TEXT(255),
  "Dir ambientazioni"     @TEXT(255),
  "Dir textures"          @TEXT(255),
  "Dir arredi"            @TEXT(255),
  CreazioneUtente         @TEXT(255),
  CreazioneData           @DATETIME,
  ModificaUtente          @TEXT(255),
  ModificaData            @DATETIME,
  XMLGuid                 @TEXT(38),
  CONSTRAINT PK_CONFIGUR PRIMARY KEY ("Codice configurazione")
);

-- Luminaire identifiers of the DEFAULT installation: a new configuration text appends a row
-- and the database's HASH_Id is the stable part of the exported luminaire id.
CREATE TABLE O7_HAFE (
  HASH_Id          @IDENTITY,
  HASH_C1          @REAL NOT NULL,
  HASH_Progressivo @INT NOT NULL,
  HASH_CX          @MEMO,
  CreazioneUtente  @TEXT(255),
  CreazioneData    @DATETIME,
  ModificaUtente   @TEXT(255),
  ModificaData     @DATETIME,
  XMLGuid          @TEXT(38)
);
CREATE UNIQUE INDEX IX_O7_HAFE_C1 ON O7_HAFE (HASH_C1, HASH_Progressivo);

-- Written by the demo's rule formulas through a query slot (load counter).
CREATE TABLE DEMO_FORMULE (
  Chiave    @TEXT(20) NOT NULL,
  Valore    @TEXT(80),
  Contatore @INT,
  CONSTRAINT PK_DEMO_FORMULE PRIMARY KEY (Chiave)
);
