-- User database (BrivaneU.sqlite, alias NELOUSR): the installation's own bodies, lamps,
-- curves and products. Each table mirrors its network counterpart (same columns, same order,
-- same keys) and is opened only when it exists. Neutral SQL, see sqlgen.py.

CREATE TABLE FOUTCORP (
  Corpo                  @TEXT(20) NOT NULL,
  "Descrizione italiano" @TEXT(255),
  "Descrizione inglese"  @TEXT(255),
  "Descrizione tedesco"  @TEXT(255),
  "Descrizione francese" @TEXT(255),
  "Descrizione spagnolo" @TEXT(255),
  CONSTRAINT PK_FOUTCORP PRIMARY KEY (Corpo)
);

CREATE TABLE FOUTLAMP (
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
  CONSTRAINT PK_FOUTLAMP PRIMARY KEY (Id)
);
CREATE UNIQUE INDEX IX_FOUTLAMP_Lampada ON FOUTLAMP (Lampada);

CREATE TABLE FOUTMETR (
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
  CONSTRAINT PK_FOUTMETR PRIMARY KEY (Id)
);
CREATE UNIQUE INDEX IX_FOUTMETR_Codice ON FOUTMETR ("Codice curva");

CREATE TABLE FOUTSEZI (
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
  CONSTRAINT PK_FOUTSEZI PRIMARY KEY (ART_Id, "Numero sezione")
);

CREATE TABLE FOUTPLAM (
  "Prodotto id"    @INT NOT NULL,
  "Lampada id"     @INT NOT NULL,
  "Numero lampade" @INT,
  Perdite          @REAL,
  CONSTRAINT PK_FOUTPLAM PRIMARY KEY ("Prodotto id", "Lampada id")
);

CREATE TABLE FOUTPROU (
  Produttore  @INT NOT NULL,
  Descrizione @TEXT(255),
  CONSTRAINT PK_FOUTPROU PRIMARY KEY (Produttore)
);

CREATE TABLE FOUTPROD (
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
  CONSTRAINT PK_FOUTPROD PRIMARY KEY ("Prodotto id")
);
CREATE UNIQUE INDEX IX_FOUTPROD_Codice ON FOUTPROD ("Codice prodotto");
