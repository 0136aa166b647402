-- Network catalogue (Brivane.sqlite, alias NELONET; the same schema may live on PostgreSQL).
-- Neutral SQL: the @ words are turned into each engine's spelling by sqlgen.py.
--
-- Rules every table here follows, because the table layer relies on them:
-- * the key columns come first and form the primary key (or a unique index) in that order:
--   the table layer takes as primary key a unique index on the table's leading columns;
-- * key columns are NOT NULL; an empty text key part is stored as '' (keys are queried as
--   column = ''), never NULL;
-- * short texts are @TEXT(n); only memo columns are @MEMO, since a memo or blob column makes
--   the table load one row at a time;
-- * names are unquoted (PostgreSQL folds them to lower case) except names with blanks;
-- * no column defaults: the table layer copies a server default into its own rows.

-- System table: settings, keys, open policies, index texts and change stamps of every table.
CREATE TABLE DB_TABLES (
  TAB_Tabella        @TEXT(64) NOT NULL,
  TAB_Primary        @TEXT(255),
  TAB_BaseTable      @TEXT(255),
  TAB_IdentityField0 @TEXT(255),
  TAB_IdentityField1 @TEXT(255),
  TAB_FindKeyMethod  @INT,
  TAB_BufferCount    @INT,
  TAB_Policy         @TEXT(40),
  TAB_Performance    @TEXT(20),
  TAB_Indexes        @MEMO,
  TAB_LastModified   @DATETIME,
  CONSTRAINT PK_Db_tables PRIMARY KEY (TAB_Tabella)
);

-- Program texts and user texts: one column per language (0 Italian, 1 English, 2 German,
-- 3 French, 4 Spanish, 5 American English). At most 255 characters: the SQLite ODBC driver
-- reports a longer VARCHAR as a long (memo) column, which would make the text tables load
-- one row at a time.
CREATE TABLE O7_TRAD (
  Id     @INT NOT NULL,
  Testi0 @TEXT(255),
  Testi1 @TEXT(255),
  Testi2 @TEXT(255),
  Testi3 @TEXT(255),
  Testi4 @TEXT(255),
  Testi5 @TEXT(255),
  CONSTRAINT PK_O7_TRAD PRIMARY KEY (Id)
);

CREATE TABLE O7_TRAU (
  Id     @INT NOT NULL,
  Testi0 @TEXT(255),
  Testi1 @TEXT(255),
  Testi2 @TEXT(255),
  Testi3 @TEXT(255),
  Testi4 @TEXT(255),
  Testi5 @TEXT(255),
  CONSTRAINT PK_O7_TRAU PRIMARY KEY (Id)
);

-- Dictionary: (kind, key) -> entry id; descriptions by language number (1 Italian).
CREATE TABLE O7_TABE (
  TAB_Id      @INT NOT NULL,
  TAB_TipoTab @TEXT(10) NOT NULL,
  TAB_Chiave  @TEXT(40) NOT NULL,
  CONSTRAINT PK_O7_TABE PRIMARY KEY (TAB_Id)
);
CREATE UNIQUE INDEX IX_O7_TABE_TipoChiave ON O7_TABE (TAB_TipoTab, TAB_Chiave);

CREATE TABLE O7_DESN (
  DD_Lingua      @INT NOT NULL,
  DD_IdTabe      @INT NOT NULL,
  DD_Descrizione @TEXT(255),
  DD_Desc2       @TEXT(255),
  CONSTRAINT PK_O7_DESN PRIMARY KEY (DD_Lingua, DD_IdTabe)
);

CREATE TABLE O7_DESU (
  DU_Lingua      @INT NOT NULL,
  DU_IdTabe      @INT NOT NULL,
  DU_Descrizione @MEMO,
  CONSTRAINT PK_O7_DESU PRIMARY KEY (DU_Lingua, DU_IdTabe)
);

-- Users: Password holds a salted PBKDF2-SHA256 hash (data/demo/passwords.py), never clear.
CREATE TABLE UTENTI (
  Utente   @TEXT(40) NOT NULL,
  Password @TEXT(200),
  Diritti  @INT,
  CONSTRAINT PK_UTENTI PRIMARY KEY (Utente)
);

-- Rule engine: event bindings, formula texts and initialisation lists.
CREATE TABLE O7_SETS (
  STS_Utente      @TEXT(60) NOT NULL,
  STS_Tiposet     @TEXT(60) NOT NULL,
  STS_Chiave1     @TEXT(60) NOT NULL,
  STS_Chiave2     @TEXT(60) NOT NULL,
  STS_Chiave3     @TEXT(60) NOT NULL,
  STS_SETTING     @MEMO,
  STS_DESCRIZIONE @TEXT(255),
  STS_PAR0001     @TEXT(255),
  STS_PAR0002     @TEXT(255),
  STS_PAR0003     @TEXT(255),
  STS_PAR0004     @TEXT(255),
  STS_PAR0005     @TEXT(255),
  STS_PAR0006     @TEXT(255),
  STS_PAR0007     @TEXT(255),
  STS_PAR0008     @TEXT(255),
  STS_PAR0009     @TEXT(255),
  STS_PAR0010     @TEXT(255),
  STS_PAR0011     @TEXT(255),
  CONSTRAINT PK_O7_SETS PRIMARY KEY (STS_Utente, STS_Tiposet, STS_Chiave1, STS_Chiave2, STS_Chiave3)
);

-- Code table: product code, drawing and memo by record type and qualifier values. The F
-- columns are contiguous from F1: a lookup reads F1 .. Fm and answers nil at a missing one.
CREATE TABLE O7_GCOD (
  Tiporecord  @TEXT(20) NOT NULL,
  progressivo @INT NOT NULL,
  F1          @TEXT(40),
  F2          @TEXT(40),
  F3          @TEXT(40),
  F4          @TEXT(40),
  F5          @TEXT(40),
  F6          @TEXT(40),
  F7          @TEXT(40),
  F8          @TEXT(40),
  F9          @TEXT(40),
  F10         @TEXT(40),
  F11         @TEXT(40),
  F12         @TEXT(40),
  codice      @TEXT(40),
  disegno     @TEXT(40),
  strmemo     @MEMO,
  CONSTRAINT PK_O7_GCOD PRIMARY KEY (Tiporecord, progressivo)
);
CREATE INDEX IX_O7_GCOD_Codice ON O7_GCOD (Tiporecord, codice, progressivo);

-- Catalogue tree.
CREATE TABLE O7_TREE (
  TAB_Id          @INT NOT NULL,
  TAB_Famiglia    @INT,
  TAB_Padre       @TEXT(20),
  TAB_Figlio      @TEXT(20),
  TAB_Sequenza    @INT,
  TAB_PuntDescr   @INT,
  TAB_Descrizione @TEXT(80),
  TAB_Dati        @TEXT(255),
  TAB_Rules       @TEXT(20),
  TAB_Attributo   @TEXT(20),
  TAB_Invisibile  @INT,
  CONSTRAINT PK_O7_TREE PRIMARY KEY (TAB_Id)
);
CREATE INDEX IX_O7_TREE_Padre ON O7_TREE (TAB_Famiglia, TAB_Padre, TAB_Sequenza);

-- Products. The record reader copies the columns in this order and stops at the first
-- missing one: keep the order.
CREATE TABLE PRODOTTI (
  "Prodotto id"              @INT NOT NULL,
  "Codice prodotto"          @TEXT(40) NOT NULL,
  Produttore                 @INT,
  Stato                      @INT,
  Famiglia                   @INT,
  "Banca dati"               @TEXT(10),
  Versione                   @TEXT(10),
  Formato                    @TEXT(20),
  "Protocollo misurazione"   @TEXT(78),
  "Nome apparecchio"         @TEXT(78),
  "Numero apparecchio"       @TEXT(78),
  "Nome file"                @TEXT(8),
  "Codice foto"              @INT,
  Fotometrica                @INT,
  "Data misura"              @DATETIME,
  Responsabile               @TEXT(30),
  Lunghezza_diametro         @INT,
  Larghezza                  @INT,
  Altezza                    @INT,
  "Lunghezza s_ emittente"   @INT,
  "Larghezza s_ emittente"   @INT,
  "Altezza emittente C0"     @INT,
  "Altezza emittente C90"    @INT,
  "Altezza emittente C180"   @INT,
  "Altezza emittente C270"   @INT,
  "Fattore di scala"         @REAL,
  Inclinazione               @REAL,
  Lampade                    @INT,
  "Coefficiente fotometrica" @REAL,
  CONSTRAINT PK_PRODOTTI PRIMARY KEY ("Prodotto id")
);
CREATE UNIQUE INDEX IX_PRODOTTI_Codice ON PRODOTTI ("Codice prodotto");

CREATE TABLE PRODLAMP (
  "Prodotto id"    @INT NOT NULL,
  "Lampada id"     @INT NOT NULL,
  "Numero lampade" @INT,
  Perdite          @REAL,
  CONSTRAINT PK_PRODLAMP PRIMARY KEY ("Prodotto id", "Lampada id")
);

CREATE TABLE PRODUTTO (
  Produttore  @INT NOT NULL,
  Descrizione @TEXT(255),
  CONSTRAINT PK_PRODUTTO PRIMARY KEY (Produttore)
);

-- Lamps. Read in this order up to the first missing column.
CREATE TABLE LAMPADE (
  Id                     @INT NOT NULL,
  Lampada                @TEXT(10) NOT NULL,
  Potenza                @REAL,
  Flusso                 @REAL,
  Efficienza             @INT,
  "Temperatura colore"   @INT,
  IRC                    @INT,
  Durata                 @INT,
  Attacco                @TEXT(10),
  Tipo                   @INT,
  Dummy1                 @TEXT(10),
  Dummy2                 @TEXT(10),
  Dummy3                 @TEXT(10),
  Dummy4                 @TEXT(10),
  LAM_A001               @TEXT(50),
  LAM_A002               @TEXT(50),
  LAM_A003               @TEXT(50),
  "Descrizione italiano" @TEXT(100),
  "Descrizione inglese"  @TEXT(100),
  "Descrizione tedesco"  @TEXT(100),
  "Descrizione francese" @TEXT(100),
  "Descrizione spagnolo" @TEXT(100),
  "Descrizione russo"    @TEXT(100),
  Cromaticita            @TEXT(10),
  CONSTRAINT PK_LAMPADE PRIMARY KEY (Id)
);
CREATE UNIQUE INDEX IX_LAMPADE_Lampada ON LAMPADE (Lampada);

-- Price-list products: state icon, product text, pole test.
CREATE TABLE O7_PROD (
  PR2_Codice      @TEXT(20) NOT NULL,
  PR2_A003        @TEXT(255),
  PR2_A004        @TEXT(10),
  PR2_A005        @TEXT(3),
  ATTIVO_CATALOGO @TEXT(2),
  New             @INT,
  PRO_Abilita     @TEXT(10),
  CONSTRAINT PK_O7_PROD PRIMARY KEY (PR2_Codice)
);

-- Bodies, colours, families, articles.
CREATE TABLE CORPI (
  Corpo                   @TEXT(20) NOT NULL,
  "Descrizione italiano"  @TEXT(255),
  "Descrizione inglese"   @TEXT(255),
  "Descrizione tedesco"   @TEXT(255),
  "Descrizione francese"  @TEXT(255),
  "Descrizione spagnolo"  @TEXT(255),
  "Descrizione americano" @TEXT(255),
  "Descrizione russo"     @TEXT(255),
  DatiTecnici             @TEXT(255),
  CONSTRAINT PK_CORPI PRIMARY KEY (Corpo)
);

CREATE TABLE COLORI (
  Colore                 @TEXT(2) NOT NULL,
  "Descrizione italiano" @TEXT(100),
  "Descrizione inglese"  @TEXT(100),
  "Descrizione tedesco"  @TEXT(100),
  "Descrizione francese" @TEXT(100),
  "Descrizione spagnolo" @TEXT(100),
  "Descrizione russo"    @TEXT(100),
  CONSTRAINT PK_COLORI PRIMARY KEY (Colore)
);

CREATE TABLE FAMIGLIE (
  Famiglia    @INT NOT NULL,
  Descrizione @TEXT(255),
  CONSTRAINT PK_FAMIGLIE PRIMARY KEY (Famiglia)
);

-- The configurator keeps its own field list for these two: all columns must exist.
CREATE TABLE O7_ARRE (
  ART_Codice     @TEXT(25) NOT NULL,
  ART_PuntDescr  @INT,
  ART_GruppoMerc @TEXT(10),
  ART_Precisione @SMALLINT,
  CONSTRAINT PK_O7_ARRE PRIMARY KEY (ART_Codice)
);

CREATE TABLE O7_CRAL (
  "COLORE RGB" @INT NOT NULL,
  CODICE       @INT,
  R            @SMALLINT,
  G            @SMALLINT,
  B            @SMALLINT,
  A            @SMALLINT,
  RIFL         @REAL,
  DESCRIZIONE  @TEXT(50),
  PUNTDESCR    @INT
);
CREATE UNIQUE INDEX O7CRalIndex1 ON O7_CRAL ("COLORE RGB");
CREATE INDEX Ral_Codice ON O7_CRAL (CODICE);

CREATE TABLE O7_CONA (
  CON_Codice      @TEXT(25) NOT NULL,
  CON_Descrizione @TEXT(255),
  CONSTRAINT PK_O7_CONA PRIMARY KEY (CON_Codice)
);

-- Photometry: curve headers and their sections.
CREATE TABLE FOTOMETR (
  Id                     @INT NOT NULL,
  "Codice curva"         @TEXT(80) NOT NULL,
  "Numero sezioni"       @INT,
  "Tipo fotometrica"     @INT,
  "Tipo apparecchio"     @TEXT(10),
  "Indicatore simmetria" @TEXT(10),
  Ribaltamento           @TEXT(1),
  "Flusso catalogo"      @REAL,
  "Distanza piani"       @REAL,
  "Flusso inferiore"     @INT,
  Rendimento             @REAL,
  DDR1                   @REAL,
  DDR2                   @REAL,
  DDR3                   @REAL,
  DDR4                   @REAL,
  DDR5                   @REAL,
  DDR6                   @REAL,
  DDR7                   @REAL,
  DDR8                   @REAL,
  DDR9                   @REAL,
  DDR10                  @REAL,
  BuildNo                @INT,
  Filtro                 @INT,
  FLDF001                @REAL,
  CONSTRAINT PK_FOTOMETR PRIMARY KEY (Id)
);
CREATE UNIQUE INDEX IX_FOTOMETR_Codice ON FOTOMETR ("Codice curva");

-- Dati: 181 pairs of 6-byte reals (gamma, cd/klm), raw or zlib-compressed by BuildNo.
CREATE TABLE FOTOSEZI (
  ART_Id           @INT NOT NULL,
  "Numero sezione" @INT NOT NULL,
  "Numero valori"  @INT,
  Passo            @REAL,
  "Angolo sezione" @REAL,
  Dati             @BLOB,
  Minimo           @REAL,
  Massimo          @REAL,
  Posminimo        @INT,
  Posmassimo       @INT,
  CONSTRAINT PK_FOTOSEZI PRIMARY KEY (ART_Id, "Numero sezione")
);

CREATE TABLE FOTOESTE (
  "Codice curva"   @TEXT(80) NOT NULL,
  EST_Emettenza    @REAL,
  EST_FattoreForma @INT,
  CONSTRAINT PK_FOTOESTE PRIMARY KEY ("Codice curva")
);

CREATE TABLE EU_TIPOA (
  Codice             @TEXT(10) NOT NULL,
  "Tipo apparecchio" @INT,
  Descrizione        @TEXT(255),
  CONSTRAINT PK_EU_TIPOA PRIMARY KEY (Codice)
);

CREATE TABLE EU_SIMME (
  Codice      @TEXT(10) NOT NULL,
  Simmetria   @INT,
  Descrizione @TEXT(255),
  CONSTRAINT PK_EU_SIMME PRIMARY KEY (Codice)
);

-- LED and spectra. "Lunghezza Onda" (capital O) and "Lunghezza onda" are different columns
-- of different tables: keep each as written.
CREATE TABLE LAMPADE_LED (
  "Id Lampada"       @INT NOT NULL,
  "Id LED"           @INT NOT NULL,
  "Spettro Kcolore"  @INT,
  "Spettro Kpotenza" @INT,
  "Lunghezza Onda"   @REAL,
  CONSTRAINT PK_LAMPADE_LED PRIMARY KEY ("Id Lampada", "Id LED")
);

CREATE TABLE SPETTRO (
  Id_Spettro        @INT NOT NULL,
  Spettro           @TEXT(40),
  Cromaticita       @TEXT(10),
  Descrizione       @TEXT(80),
  "CCT rated"       @TEXT(20),
  "CRI rated"       @TEXT(20),
  CCT               @INT,
  "Flusso fotopico" @REAL,
  CONSTRAINT PK_SPETTRO PRIMARY KEY (Id_Spettro)
);

CREATE TABLE SPETTRO_ASSOCIAZIONE (
  "Codice associazione" @TEXT(40) NOT NULL,
  Id_Spettro            @INT NOT NULL,
  Kcolore               @INT,
  Kpotenza              @INT,
  CONSTRAINT PK_SPETTRO_ASSOCIAZIONE PRIMARY KEY ("Codice associazione", Id_Spettro)
);

CREATE TABLE SPETTRO_VALORI (
  Id_Spettro       @INT NOT NULL,
  "Lunghezza onda" @INT NOT NULL,
  Intensita        @REAL,
  CONSTRAINT PK_SPETTRO_VALORI PRIMARY KEY (Id_Spettro, "Lunghezza onda")
);

CREATE TABLE LED_ANAG (
  Tipo        @TEXT(10) NOT NULL,
  Valore      @TEXT(20) NOT NULL,
  Descrizione @TEXT(80),
  CONSTRAINT PK_LED_ANAG PRIMARY KEY (Tipo, Valore)
);

-- Emergency and colour/list coefficients.
CREATE TABLE O7_EMER (
  EME_Codice  @TEXT(40) NOT NULL,
  EME_Lampada @TEXT(10) NOT NULL,
  EME_Numero  @INT NOT NULL,
  EME_Coeff   @REAL,
  CONSTRAINT PK_O7_EMER PRIMARY KEY (EME_Codice, EME_Lampada, EME_Numero)
);

CREATE TABLE O7_COEF (
  CF_Accessorio @TEXT(20) NOT NULL,
  CF_Colore     @TEXT(3) NOT NULL,
  CF_Coeff      @REAL,
  CONSTRAINT PK_O7_COEF PRIMARY KEY (CF_Accessorio, CF_Colore)
);

-- Mounting kinds of a body, read by SQL joins only.
CREATE TABLE MONTAGGI_ARTICOLI (
  Articolo  @TEXT(20) NOT NULL,
  Montaggio @TEXT(10) NOT NULL,
  CONSTRAINT PK_MONTAGGI_ARTICOLI PRIMARY KEY (Articolo, Montaggio)
);

CREATE TABLE MONTAGGI_ANAG_NORDA (
  COD_MONT    @TEXT(10) NOT NULL,
  DESCRIZIONE @TEXT(80),
  MONT_DIALUX @INT,
  MONT_RELUX  @INT,
  CONSTRAINT PK_MONTAGGI_ANAG_NORDA PRIMARY KEY (COD_MONT)
);

-- Luminaire identifiers of installations with their own configuration code. HASH_Id comes
-- from the database; lookups range on HASH_C1, so (HASH_C1, HASH_Progressivo) is unique.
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
