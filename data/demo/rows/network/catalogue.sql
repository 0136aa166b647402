-- Products, lamps, bodies, colours, articles and the small lookup tables of the demo.
-- Body and lamp codes have four characters ("FN24", "L840"): the code parts and the
-- catalogue search cut and compare four characters. Finish codes have three digits ("015");
-- the colour table holds the last two ("15").

-- Price-list products: state icon (1 active, 2 not released for the language, 3 new,
-- 0 not in the catalogue), product text, pole test ("TA09").
INSERT INTO O7_PROD (PR2_Codice, PR2_A003, PR2_A004, PR2_A005, ATTIVO_CATALOGO, New, PRO_Abilita) VALUES
  ('FN24', 'Corpo standard', '', '', 'SI', 0, ''),
  ('FE24', 'Corpo per esterni', '', '', 'SI', 0, '0'),
  ('FX24', 'Corpo da incasso a terra', '', '', 'SI', 0, ''),
  ('FY24', 'Corpo per esterni da incasso a terra', '', '', 'SI', 0, '0'),
  ('KS24', 'Kit di sospensione', '', '', 'SI', 1, ''),
  ('FO24', 'Corpo fuori produzione', '', 'YES', 'NO', 0, ''),
  ('PL35', 'Palo 3,5 m', 'TA09', '', 'SI', 0, '');

INSERT INTO PRODUTTO (Produttore, Descrizione) VALUES
  (1, 'Zelvoro');

INSERT INTO FAMIGLIE (Famiglia, Descrizione) VALUES
  (1, 'Fendrel');

-- Catalogue products. FN24+L940 is found as a combination of body and lamp; FN24X is
-- withdrawn (Stato 4) and never read; KS24 (an accessory) and the exterior body have none.
-- Fotometrica names the curve Id of FOTOMETR: FN24T5 is measured with the T5 curve FN24IR840,
-- which the search for the product of a T5 tube compares.
INSERT INTO PRODOTTI ("Prodotto id", "Codice prodotto", Produttore, Stato, Famiglia, "Banca dati",
  Versione, Formato, "Protocollo misurazione", "Nome apparecchio", "Numero apparecchio",
  "Nome file", "Codice foto", Fotometrica, "Data misura", Responsabile, Lunghezza_diametro,
  Larghezza, Altezza, "Lunghezza s_ emittente", "Larghezza s_ emittente",
  "Altezza emittente C0", "Altezza emittente C90", "Altezza emittente C180",
  "Altezza emittente C270", "Fattore di scala", Inclinazione, Lampade,
  "Coefficiente fotometrica") VALUES
  (1, 'FN24', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/031', 'Fendrel Orlan 24 opale 840',
   'FN24.1200.840', 'FN24O840', 1, 1, '2024-03-15 10:00:00', 'Laboratorio Zelvoro', 1200, 35, 70,
   1180, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 1.0),
  (2, 'FN24+L940', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/032', 'Fendrel Orlan 24 opale 940',
   'FN24.1200.940', 'FN24O840', 1, 1, '2024-03-15 11:00:00', 'Laboratorio Zelvoro', 1200, 35, 70,
   1180, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 0.98),
  (3, 'FE24', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/040', 'Fendrel Orlan 24 esterno 840',
   'FE24.1200.840', 'FE24E840', 2, 6, '2024-04-02 09:30:00', 'Laboratorio Zelvoro', 1200, 40, 75,
   1180, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 1.0),
  (4, 'FN24T5', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/050', 'Fendrel Orlan 24 T5 2x28 W',
   'FN24.1200.T5', 'FN24T528', 1, 5, '2024-04-10 14:00:00', 'Laboratorio Zelvoro', 1200, 35, 70,
   1180, 24, 0, 0, 0, 0, 1.0, 0.0, 2, 1.0),
  (5, 'FN24+UP', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/060', 'Fendrel Orlan 24 up 840',
   'FN24.1200.UP', 'FN24UD84', 1, 4, '2024-05-06 10:00:00', 'Laboratorio Zelvoro', 1200, 35, 70,
   1180, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 1.0),
  (6, 'FN24+DW', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/061', 'Fendrel Orlan 24 down 840',
   'FN24.1200.DW', 'FN24UD84', 1, 4, '2024-05-06 11:00:00', 'Laboratorio Zelvoro', 1200, 35, 70,
   1180, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 1.0),
  (7, 'FN24X', 1, 4, 1, 'ZELVORO', '0.9', 'EULUMDAT', 'ZLV-LAB 22/001', 'Fendrel Orlan 24 (ritirato)',
   'FN24.1200.X', 'FN24X', 1, 1, '2022-01-20 10:00:00', 'Laboratorio Zelvoro', 1200, 35, 70,
   1180, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 1.0);

-- Product-lamp links: lamp count and ballast losses (W).
INSERT INTO PRODLAMP ("Prodotto id", "Lampada id", "Numero lampade", Perdite) VALUES
  (1, 2, 1, 2.5),
  (2, 3, 1, 2.5),
  (3, 2, 1, 2.5),
  (4, 4, 2, 4.0);

-- The products of the other light sources, so that every source's photometric file names the
-- product and lamp it has: the 3000 K opal bodies, and the T5 lamp of the arm (one lamp, with
-- the arm's opal curve; FN24T5 comes first in a search by prefix, so the body and the part
-- list keep its two lamps).
INSERT INTO PRODOTTI ("Prodotto id", "Codice prodotto", Produttore, Stato, Famiglia, "Banca dati",
  Versione, Formato, "Protocollo misurazione", "Nome apparecchio", "Numero apparecchio",
  "Nome file", "Codice foto", Fotometrica, "Data misura", Responsabile, Lunghezza_diametro,
  Larghezza, Altezza, "Lunghezza s_ emittente", "Larghezza s_ emittente",
  "Altezza emittente C0", "Altezza emittente C90", "Altezza emittente C180",
  "Altezza emittente C270", "Fattore di scala", Inclinazione, Lampade,
  "Coefficiente fotometrica") VALUES
  (30, 'FN24+L830', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/033', 'Fendrel Orlan 24 opale 830',
   'FN24.1200.830', 'FN24O830', 1, 2, '2024-03-15 12:00:00', 'Laboratorio Zelvoro', 1200, 35, 70,
   1180, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 1.0),
  (31, 'FE24+L830', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/041', 'Fendrel Orlan 24 esterno 830',
   'FE24.1200.830', 'FE24E830', 2, 6, '2024-04-02 10:30:00', 'Laboratorio Zelvoro', 1200, 40, 75,
   1180, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 1.0),
  (32, 'FN24T5B', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/051', 'Fendrel Orlan 24 braccio T5 1x28 W',
   'FN24.ARM.T5', 'FN24T5B', 1, 1, '2024-04-10 15:00:00', 'Laboratorio Zelvoro', 300, 35, 70,
   280, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 1.0);

INSERT INTO PRODLAMP ("Prodotto id", "Lampada id", "Numero lampade", Perdite) VALUES
  (30, 1, 1, 2.5),
  (31, 1, 1, 2.5),
  (32, 4, 1, 2.0);

-- Lamps. LAMB has only an English description (every language then shows it; no combo offers
-- LAMB, so the window never shows an English-only text); T528 is a traditional lamp; LAMB
-- (colour temperature 0) writes its LED wavelength; P350's socket "/" makes its English
-- description name the article.
INSERT INTO LAMPADE (Id, Lampada, Potenza, Flusso, Efficienza, "Temperatura colore", IRC, Durata,
  Attacco, Tipo, Dummy1, Dummy2, Dummy3, Dummy4, LAM_A001, LAM_A002, LAM_A003,
  "Descrizione italiano", "Descrizione inglese", "Descrizione tedesco", "Descrizione francese",
  "Descrizione spagnolo", "Descrizione russo", Cromaticita) VALUES
  (1, 'L830', 24, 3000, 125, 3000, 85, 50000, '', 1, 'LED', '', '', '', '', '', '',
   'LED 24 W 3000 K', 'LED 24 W 3000 K', 'LED 24 W 3000 K', 'LED 24 W 3000 K', 'LED 24 W 3000 K',
   'Светодиод 24 Вт 3000 K', ''),
  (2, 'L840', 24, 3200, 133, 4000, 85, 50000, '', 1, 'LED', '', '', '', '', '', '',
   'LED 24 W 4000 K', 'LED 24 W 4000 K', 'LED 24 W 4000 K', 'LED 24 W 4000 K', 'LED 24 W 4000 K',
   'Светодиод 24 Вт 4000 K', 'NW'),
  (3, 'L940', 24, 3100, 129, 4000, 92, 50000, '', 1, 'LED', '', '', '', '', '', '',
   'LED 24 W 4000 K alta resa cromatica', 'LED 24 W 4000 K high colour rendering',
   'LED 24 W 4000 K hohe Farbwiedergabe', 'LED 24 W 4000 K haut rendu des couleurs',
   'LED 24 W 4000 K alta reproducción cromática', 'Светодиод 24 Вт 4000 K высокая цветопередача', ''),
  (4, 'T528', 28, 2600, 93, 4000, 85, 20000, 'G5', 2, 'FL', '', '', '', '', '', '',
   'Fluorescente T5 28 W', 'Fluorescent T5 28 W', 'Leuchtstofflampe T5 28 W',
   'Fluorescente T5 28 W', 'Fluorescente T5 28 W', 'Люминесцентная T5 28 Вт', ''),
  (5, 'LAMB', 10, 400, 40, 0, 0, 50000, '', 1, 'LED', '', '', '', '', '', '',
   '', 'LED amber 10 W', '', '', '', '', ''),
  (6, 'P350', 12, 1000, 83, 3000, 80, 50000, '/', 1, 'LED', '', '', '', '', '', '',
   'Profilo LED 350mA', 'LED Profile 350mA', 'LED-Profil 350mA', 'Profilé LED 350mA',
   'Perfil LED 350mA', 'Светодиодный профиль 350mA', '');

-- Bodies and the structure values that show a description. The technical data are one text
-- for every language, so they hold the degree of protection alone; each description names the
-- protection class in its own language. FN24's technical data are appended to its
-- description; FE24's description already names the flux ("lm "), so they are not; KS24 has
-- none. In feet the American text is read before the window's language, so a row has one only
-- where American words differ from the English ones (housing, aluminum, catalog, feet); an
-- empty one lets a German or Italian window keep its own words in feet.
INSERT INTO CORPI (Corpo, "Descrizione italiano", "Descrizione inglese", "Descrizione tedesco",
  "Descrizione francese", "Descrizione spagnolo", "Descrizione americano", "Descrizione russo",
  DatiTecnici) VALUES
  ('FN24', 'Corpo lineare Fendrel Orlan 24 in alluminio, Classe II', 'Fendrel Orlan 24 linear aluminium body, Class II',
   'Lineares Gehäuse Fendrel Orlan 24 aus Aluminium, Schutzklasse II', 'Corps linéaire Fendrel Orlan 24 en aluminium, Classe II',
   'Cuerpo lineal Fendrel Orlan 24 de aluminio, Clase II', 'Fendrel Orlan 24 linear aluminum housing, Class II',
   'Линейный алюминиевый корпус Fendrel Orlan 24, Класс II', 'IP40'),
  ('FE24', 'Corpo per esterni Fendrel Orlan 24, 3200 lm IP66, Classe I', 'Fendrel Orlan 24 outdoor body, 3200 lm IP66, Class I',
   'Außengehäuse Fendrel Orlan 24, 3200 lm IP66, Schutzklasse I', 'Corps extérieur Fendrel Orlan 24, 3200 lm IP66, Classe I',
   'Cuerpo exterior Fendrel Orlan 24, 3200 lm IP66, Clase I', 'Fendrel Orlan 24 outdoor housing, 3200 lm IP66, Class I',
   'Уличный корпус Fendrel Orlan 24, 3200 lm IP66, Класс I', 'IP66'),
  ('FX24', 'Corpo da incasso a terra Fendrel Orlan 24 in alluminio, Classe I', 'Fendrel Orlan 24 in-ground aluminium body, Class I',
   'Bodeneinbaugehäuse Fendrel Orlan 24 aus Aluminium, Schutzklasse I', 'Corps encastré au sol Fendrel Orlan 24 en aluminium, Classe I',
   'Cuerpo empotrado en suelo Fendrel Orlan 24 de aluminio, Clase I', 'Fendrel Orlan 24 in-ground aluminum housing, Class I',
   'Грунтовый алюминиевый корпус Fendrel Orlan 24, Класс I', 'IP67'),
  ('FY24', 'Corpo per esterni da incasso a terra Fendrel Orlan 24, Classe I', 'Fendrel Orlan 24 outdoor in-ground body, Class I',
   'Außen-Bodeneinbaugehäuse Fendrel Orlan 24, Schutzklasse I', 'Corps extérieur encastré au sol Fendrel Orlan 24, Classe I',
   'Cuerpo exterior empotrado en suelo Fendrel Orlan 24, Clase I', 'Fendrel Orlan 24 outdoor in-ground housing, Class I',
   'Уличный грунтовый корпус Fendrel Orlan 24, Класс I', 'IP67'),
  ('FN24.1200.840', 'Corpo Fendrel Orlan 24 da 1200 mm, LED 4000 K, Classe II', 'Fendrel Orlan 24 body, 1200 mm, LED 4000 K, Class II',
   'Gehäuse Fendrel Orlan 24, 1200 mm, LED 4000 K, Schutzklasse II', 'Corps Fendrel Orlan 24, 1200 mm, LED 4000 K, Classe II',
   'Cuerpo Fendrel Orlan 24, 1200 mm, LED 4000 K, Clase II', 'Fendrel Orlan 24 housing, 3.94 ft, LED 4000 K, Class II',
   'Корпус Fendrel Orlan 24, 1200 мм, LED 4000 K, Класс II', 'IP40'),
  ('FN24.GEN', 'Corpo lineare Fendrel Orlan 24 su misura, Classe II', 'Fendrel Orlan 24 linear body, custom length, Class II',
   'Lineares Gehäuse Fendrel Orlan 24, Sonderlänge, Schutzklasse II', 'Corps linéaire Fendrel Orlan 24 sur mesure, Classe II',
   'Cuerpo lineal Fendrel Orlan 24 a medida, Clase II', 'Fendrel Orlan 24 linear housing, custom length, Class II',
   'Линейный корпус Fendrel Orlan 24 по размеру, Класс II', 'IP40'),
  ('FE24.1200', 'Corpo per esterni Fendrel Orlan 24 da 1200 mm, Classe I', 'Fendrel Orlan 24 outdoor body, 1200 mm, Class I',
   'Außengehäuse Fendrel Orlan 24, 1200 mm, Schutzklasse I', 'Corps extérieur Fendrel Orlan 24, 1200 mm, Classe I',
   'Cuerpo exterior Fendrel Orlan 24, 1200 mm, Clase I', 'Fendrel Orlan 24 outdoor housing, 3.94 ft, Class I',
   'Уличный корпус Fendrel Orlan 24, 1200 мм, Класс I', 'IP66'),
  ('FE24.GEN', 'Corpo per esterni Fendrel Orlan 24 su misura, Classe I', 'Fendrel Orlan 24 outdoor body, custom length, Class I',
   'Außengehäuse Fendrel Orlan 24, Sonderlänge, Schutzklasse I', 'Corps extérieur Fendrel Orlan 24 sur mesure, Classe I',
   'Cuerpo exterior Fendrel Orlan 24 a medida, Clase I', 'Fendrel Orlan 24 outdoor housing, custom length, Class I',
   'Уличный корпус Fendrel Orlan 24 по размеру, Класс I', 'IP66'),
  ('FO24.GEN', 'Corpo Fendrel Orlan 24 fuori catalogo su misura, Classe II', 'Fendrel Orlan 24 body out of catalogue, custom length, Class II',
   'Gehäuse Fendrel Orlan 24 außer Katalog, Sonderlänge, Schutzklasse II', 'Corps Fendrel Orlan 24 hors catalogue sur mesure, Classe II',
   'Cuerpo Fendrel Orlan 24 fuera de catálogo a medida, Clase II', 'Fendrel Orlan 24 housing out of catalog, custom length, Class II',
   'Корпус Fendrel Orlan 24 вне каталога по размеру, Класс II', 'IP40'),
  ('KS24', 'Kit di sospensione', 'Suspension kit', 'Pendelset', 'Kit de suspension',
   'Kit de suspensión', '', 'Комплект подвеса', ''),
  ('PL35', 'Palo in acciaio 3,5 m', 'Steel pole 3.5 m', 'Stahlmast 3,5 m', 'Mât en acier 3,5 m',
   'Poste de acero 3,5 m', 'Steel pole 11.5 ft', 'Стальная опора 3,5 м', ''),
  ('OPAL', 'Diffusore opale', 'Opal diffuser', 'Opale Abdeckung', 'Diffuseur opale',
   'Difusor opal', '', 'Опаловый рассеиватель', ''),
  ('DARK', 'Ottica dark light', 'Dark light optic', 'Darklight-Optik', 'Optique dark light',
   'Óptica dark light', '', 'Оптика dark light', ''),
  ('INC', 'Montaggio a incasso', 'Recessed mounting', 'Einbaumontage', 'Montage encastré',
   'Montaje empotrado', '', 'Встраиваемый монтаж', ''),
  ('SOSP', 'Montaggio a sospensione', 'Suspended mounting', 'Pendelmontage', 'Montage suspendu',
   'Montaje suspendido', '', 'Подвесной монтаж', ''),
  ('LIN', 'Composizione lineare', 'Linear layout', 'Lineare Anordnung', 'Composition linéaire',
   'Composición lineal', '', 'Линейная компоновка', ''),
  ('L', 'Composizione a L', 'L-shaped layout', 'L-förmige Anordnung', 'Composition en L',
   'Composición en L', '', 'Г-образная компоновка', '');

INSERT INTO COLORI (Colore, "Descrizione italiano", "Descrizione inglese", "Descrizione tedesco",
  "Descrizione francese", "Descrizione spagnolo", "Descrizione russo") VALUES
  ('03', 'Bronzo', 'Bronze', 'Bronze', 'Bronze', 'Bronce', 'Бронза'),
  ('15', 'Grigio alluminio', 'Aluminium grey', 'Aluminiumgrau', 'Gris aluminium', 'Gris aluminio', 'Серый алюминий'),
  ('16', 'Blu', 'Blue', 'Blau', 'Bleu', 'Azul', 'Синий');

-- Articles and RAL colours: their descriptions come from the text table.
INSERT INTO O7_ARRE (ART_Codice, ART_PuntDescr, ART_GruppoMerc, ART_Precisione) VALUES
  ('FN24', 520601, 'APP', 0),
  ('KS24', 520602, 'ACC', 0);

-- "COLORE RGB" = red + 256 green + 65536 blue.
INSERT INTO O7_CRAL ("COLORE RGB", CODICE, R, G, B, A, RIFL, DESCRIZIONE, PUNTDESCR) VALUES
  (14806257, 9010, 241, 236, 225, 0, 0.85, 'Bianco puro', 520701),
  (10526369, 9006, 161, 158, 160, 0, 0.55, 'Alluminio brillante', 520702);

INSERT INTO O7_CONA (CON_Codice, CON_Descrizione) VALUES
  ('STD', 'Condizioni standard');

-- EULUMDAT luminaire types and symmetries named by the curve headers.
INSERT INTO EU_TIPOA (Codice, "Tipo apparecchio", Descrizione) VALUES
  ('P', 1, 'Sorgente puntiforme'),
  ('L', 2, 'Apparecchio lineare'),
  ('A', 3, 'Apparecchio con area emittente');

INSERT INTO EU_SIMME (Codice, Simmetria, Descrizione) VALUES
  ('N', 0, 'Nessuna simmetria'),
  ('R', 1, 'Simmetria rotazionale'),
  ('C0', 2, 'Simmetria rispetto al piano C0-C180'),
  ('C90', 3, 'Simmetria rispetto al piano C90-C270'),
  ('C0C90', 4, 'Simmetria rispetto a entrambi i piani');

-- Exterior photometry of FEN24EX: emittance and form factor without loading a curve.
INSERT INTO FOTOESTE ("Codice curva", EST_Emettenza, EST_FattoreForma) VALUES
  ('FN24EXT', 0.8, 2);

-- Emergency coefficients (numbers 0 and 1): FN24 with L840 gives a normal and an emergency
-- object; the outdoor lines are emergency only (negative): FE24, and FY24, the outdoor line of
-- FEN24EX's in-ground bodies. The key is the line: the first value of the configuration summary.
INSERT INTO O7_EMER (EME_Codice, EME_Lampada, EME_Numero, EME_Coeff) VALUES
  ('FN24', 'L840', 0, 0.5),
  ('FN24', 'L840', 1, 0.5),
  ('FN24+L840', '*', 0, 0.5),
  ('FN24+L840', '*', 1, 0.5),
  ('FE24', '*', 0, -1.0),
  ('FE24', '*', 1, -1.0),
  ('FY24', '*', 0, -1.0),
  ('FY24', '*', 1, -1.0);

-- Colour coefficient (body value, finish code) and list coefficient (list value, "000").
INSERT INTO O7_COEF (CF_Accessorio, CF_Colore, CF_Coeff) VALUES
  ('FN24', '016', 0.92),
  ('DARK', '000', 0.85);

-- The length factors of FEN24ST's photometry: the list values K0600 ... K4800 of a side's
-- length in steps of 50 mm scale the 1200 mm product to the side's length.
INSERT INTO O7_COEF (CF_Accessorio, CF_Colore, CF_Coeff) VALUES
  ('K0600', '000', 0.5),
  ('K0650', '000', 0.541667),
  ('K0700', '000', 0.583333),
  ('K0750', '000', 0.625),
  ('K0800', '000', 0.666667),
  ('K0850', '000', 0.708333),
  ('K0900', '000', 0.75),
  ('K0950', '000', 0.791667),
  ('K1000', '000', 0.833333),
  ('K1050', '000', 0.875),
  ('K1100', '000', 0.916667),
  ('K1150', '000', 0.958333),
  ('K1200', '000', 1.0),
  ('K1250', '000', 1.041667),
  ('K1300', '000', 1.083333),
  ('K1350', '000', 1.125),
  ('K1400', '000', 1.166667),
  ('K1450', '000', 1.208333),
  ('K1500', '000', 1.25),
  ('K1550', '000', 1.291667),
  ('K1600', '000', 1.333333),
  ('K1650', '000', 1.375),
  ('K1700', '000', 1.416667),
  ('K1750', '000', 1.458333),
  ('K1800', '000', 1.5),
  ('K1850', '000', 1.541667),
  ('K1900', '000', 1.583333),
  ('K1950', '000', 1.625),
  ('K2000', '000', 1.666667),
  ('K2050', '000', 1.708333),
  ('K2100', '000', 1.75),
  ('K2150', '000', 1.791667),
  ('K2200', '000', 1.833333),
  ('K2250', '000', 1.875),
  ('K2300', '000', 1.916667),
  ('K2350', '000', 1.958333),
  ('K2400', '000', 2.0),
  ('K2450', '000', 2.041667),
  ('K2500', '000', 2.083333),
  ('K2550', '000', 2.125),
  ('K2600', '000', 2.166667),
  ('K2650', '000', 2.208333),
  ('K2700', '000', 2.25),
  ('K2750', '000', 2.291667),
  ('K2800', '000', 2.333333),
  ('K2850', '000', 2.375),
  ('K2900', '000', 2.416667),
  ('K2950', '000', 2.458333),
  ('K3000', '000', 2.5),
  ('K3050', '000', 2.541667),
  ('K3100', '000', 2.583333),
  ('K3150', '000', 2.625),
  ('K3200', '000', 2.666667),
  ('K3250', '000', 2.708333),
  ('K3300', '000', 2.75),
  ('K3350', '000', 2.791667),
  ('K3400', '000', 2.833333),
  ('K3450', '000', 2.875),
  ('K3500', '000', 2.916667),
  ('K3550', '000', 2.958333),
  ('K3600', '000', 3.0),
  ('K3650', '000', 3.041667),
  ('K3700', '000', 3.083333),
  ('K3750', '000', 3.125),
  ('K3800', '000', 3.166667),
  ('K3850', '000', 3.208333),
  ('K3900', '000', 3.25),
  ('K3950', '000', 3.291667),
  ('K4000', '000', 3.333333),
  ('K4050', '000', 3.375),
  ('K4100', '000', 3.416667),
  ('K4150', '000', 3.458333),
  ('K4200', '000', 3.5),
  ('K4250', '000', 3.541667),
  ('K4300', '000', 3.583333),
  ('K4350', '000', 3.625),
  ('K4400', '000', 3.666667),
  ('K4450', '000', 3.708333),
  ('K4500', '000', 3.75),
  ('K4550', '000', 3.791667),
  ('K4600', '000', 3.833333),
  ('K4650', '000', 3.875),
  ('K4700', '000', 3.916667),
  ('K4750', '000', 3.958333),
  ('K4800', '000', 4.0);

-- Mounting kinds of a body and their DIALux flags.
INSERT INTO MONTAGGI_ARTICOLI (Articolo, Montaggio) VALUES
  ('FN24', 'INC'),
  ('FN24', 'SOSP');

INSERT INTO MONTAGGI_ANAG_NORDA (COD_MONT, DESCRIZIONE, MONT_DIALUX, MONT_RELUX) VALUES
  ('INC', 'Incasso', 8, 3),
  ('SOSP', 'Sospensione', 16, 5);

-- Code table: product code, drawing and memo by record type and qualifier values. F columns
-- not used are ''. Row 4 is not matched by a two-value lookup (its F3 is not empty); the two
-- ACCESSORI rows differ only in case and count once. Every body code the rules produce (these
-- codes and the line-and-length fallback FE24.1200 of row 3's empty answer) has its CORPI row.
INSERT INTO O7_GCOD (Tiporecord, progressivo, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  codice, disegno, strmemo) VALUES
  ('ARTICOLO', 1, 'FN24', '1200', 'L840', '', '', '', '', '', '', '', '', '', 'FN24.1200.840', 'FN24BODY', ''),
  ('ARTICOLO', 2, 'FN24', '*', '*', '', '', '', '', '', '', '', '', '', 'FN24.GEN', 'FN24BODY', ''),
  ('ARTICOLO', 3, 'FE24', '1200', 'L840', '', '', '', '', '', '', '', '', '', '', '', ''),
  ('ARTICOLO', 4, 'FN24', '1200', 'C', '', '', '', '', '', '', '', '', '', 'FN24.X', '', ''),
  ('ARTICOLO', 5, 'FE24', '*', '*', '', '', '', '', '', '', '', '', '', 'FE24.GEN', 'FN24BODY', ''),
  ('ARTICOLO', 6, 'FO24', '*', '*', '', '', '', '', '', '', '', '', '', 'FO24.GEN', 'FN24BODY', ''),
  ('MEMO', 10, '*', 'L840', '', '', '', '', '', '', '', '', '', '', '', '',
   'Testo di capitolato: apparecchio lineare Fendrel Orlan 24 con sorgente LED 4000 K, corpo in alluminio estruso e diffusore opale.'),
  ('ACCESSORI', 1, 'FN24', 'KIT', '', '', '', '', '', '', '', '', '', '', 'KS24', '', ''),
  ('ACCESSORI', 2, 'FN24', 'KIT', '', '', '', '', '', '', '', '', '', '', 'ks24', '', '');

-- LED composition of lamps: L840 is two LEDs, 15 and 16, with one spectrum each; their shares of
-- the lamp's flux (60 and 40) and power (50 and 50) add up to the whole lamp. LAMB is LED 13
-- (wavelength 590 nm).
INSERT INTO LAMPADE_LED ("Id Lampada", "Id LED", "Spettro Kcolore", "Spettro Kpotenza", "Lunghezza Onda") VALUES
  (2, 15, 60, 50, 0),
  (2, 16, 40, 50, 0),
  (5, 13, 100, 100, 590);

INSERT INTO LED_ANAG (Tipo, Valore, Descrizione) VALUES
  ('COLO', 'NW', 'Bianco neutro'),
  ('COLO', 'AMB', 'Ambra');

-- Words for the structure and price-list values of FEN24RB that would otherwise show as
-- codes in the attribute combos: line, mounting, screen, driver, profile, layout side, head,
-- corner cover and lamp type. No technical data: they are not products. No American text
-- where it would repeat the English one (see the bodies above).
INSERT INTO CORPI (Corpo, "Descrizione italiano", "Descrizione inglese", "Descrizione tedesco",
  "Descrizione francese", "Descrizione spagnolo", "Descrizione americano", "Descrizione russo",
  DatiTecnici) VALUES
  ('FO24', 'Corpo Fendrel Orlan 24 fuori produzione', 'Fendrel Orlan 24 body, discontinued',
   'Gehäuse Fendrel Orlan 24, ausgelaufen', 'Corps Fendrel Orlan 24, fin de série',
   'Cuerpo Fendrel Orlan 24, descatalogado', 'Fendrel Orlan 24 housing, discontinued',
   'Корпус Fendrel Orlan 24, снят с производства', ''),
  ('PLAF', 'Montaggio a plafone', 'Ceiling mounting', 'Deckenmontage', 'Montage en plafond',
   'Montaje en techo', '', 'Потолочный монтаж', ''),
  ('APPL', 'Montaggio a parete', 'Wall mounting', 'Wandmontage', 'Montage mural',
   'Montaje en pared', '', 'Настенный монтаж', ''),
  ('INPV', 'Incasso a parete', 'Wall recessed', 'Wandeinbau', 'Encastré au mur',
   'Empotrado en pared', '', 'Встраиваемый в стену', ''),
  ('PRISMA', 'Schermo prismatico', 'Prismatic screen', 'Prismatische Abdeckung', 'Écran prismatique',
   'Pantalla prismática', '', 'Призматический экран', ''),
  ('ON', 'Alimentatore on/off', 'On/off driver', 'Ein/Aus-Betriebsgerät', 'Alimentation on/off',
   'Driver on/off', '', 'Драйвер вкл/выкл', ''),
  ('DALI', 'Alimentatore dimmerabile DALI', 'DALI dimmable driver', 'Dimmbares DALI-Betriebsgerät',
   'Alimentation gradable DALI', 'Driver regulable DALI', '',
   'Диммируемый драйвер DALI', ''),
  ('STD', 'Profilo standard', 'Standard profile', 'Standardprofil', 'Profilé standard',
   'Perfil estándar', '', 'Стандартный профиль', ''),
  ('SLIM', 'Profilo sottile', 'Slim profile', 'Schmales Profil', 'Profilé mince',
   'Perfil delgado', '', 'Тонкий профиль', ''),
  ('SX', 'Sinistra', 'Left', 'Links', 'Gauche', 'Izquierda', '', 'Слева', ''),
  ('DX', 'Destra', 'Right', 'Rechts', 'Droite', 'Derecha', '', 'Справа', ''),
  ('TAPPO', 'Testata chiusa con tappo', 'Closed end with cap', 'Geschlossenes Ende mit Kappe',
   'Extrémité fermée par un embout', 'Extremo cerrado con tapa', '',
   'Закрытый торец с заглушкой', ''),
  ('APERTA', 'Testata aperta', 'Open end', 'Offenes Ende', 'Extrémité ouverte', 'Extremo abierto',
   '', 'Открытый торец', ''),
  ('SI', 'Sì', 'Yes', 'Ja', 'Oui', 'Sí', '', 'Да', ''),
  ('NO', 'No', 'No', 'Nein', 'Non', 'No', '', 'Нет', ''),
  ('FL', 'Fluorescente', 'Fluorescent', 'Leuchtstofflampe', 'Fluorescent', 'Fluorescente',
   '', 'Люминесцентная', '');

-- Light modules of standard lengths. A body of any length is lit by equal modules of 300, 600,
-- 900 or 1200 mm, each its own light source; the rules give the body the module's lamp (a
-- 1200 mm module carries the source chosen in the window, the shorter ones the board of that
-- source cut to 300, 600 or 900 mm, or the T5 tube of that length), and the product search finds the
-- module's product through that lamp. The 1200 mm modules are the products FN24, FN24+L940,
-- FN24T5 and FE24 above.
INSERT INTO LAMPADE (Id, Lampada, Potenza, Flusso, Efficienza, "Temperatura colore", IRC, Durata,
  Attacco, Tipo, Dummy1, Dummy2, Dummy3, Dummy4, LAM_A001, LAM_A002, LAM_A003,
  "Descrizione italiano", "Descrizione inglese", "Descrizione tedesco", "Descrizione francese",
  "Descrizione spagnolo", "Descrizione russo", Cromaticita) VALUES
  (101, 'L8306', 12, 1500, 125, 3000, 85, 50000, '', 1, 'LED', '', '', '', '', '', '',
   'Modulo LED 600 mm 12 W 3000 K', 'LED module 600 mm 12 W 3000 K', 'LED-Modul 600 mm 12 W 3000 K',
   'Module LED 600 mm 12 W 3000 K', 'Módulo LED 600 mm 12 W 3000 K', 'Светодиодный модуль 600 мм 12 Вт 3000 K', ''),
  (102, 'L8406', 12, 1600, 133, 4000, 85, 50000, '', 1, 'LED', '', '', '', '', '', '',
   'Modulo LED 600 mm 12 W 4000 K', 'LED module 600 mm 12 W 4000 K', 'LED-Modul 600 mm 12 W 4000 K',
   'Module LED 600 mm 12 W 4000 K', 'Módulo LED 600 mm 12 W 4000 K', 'Светодиодный модуль 600 мм 12 Вт 4000 K', ''),
  (103, 'L9406', 12, 1550, 129, 4000, 92, 50000, '', 1, 'LED', '', '', '', '', '', '',
   'Modulo LED 600 mm 12 W 4000 K alta resa cromatica', 'LED module 600 mm 12 W 4000 K high colour rendering',
   'LED-Modul 600 mm 12 W 4000 K hohe Farbwiedergabe', 'Module LED 600 mm 12 W 4000 K haut rendu des couleurs',
   'Módulo LED 600 mm 12 W 4000 K alta reproducción cromática', 'Светодиодный модуль 600 мм 12 Вт 4000 K высокая цветопередача', ''),
  (104, 'L8309', 18, 2250, 125, 3000, 85, 50000, '', 1, 'LED', '', '', '', '', '', '',
   'Modulo LED 900 mm 18 W 3000 K', 'LED module 900 mm 18 W 3000 K', 'LED-Modul 900 mm 18 W 3000 K',
   'Module LED 900 mm 18 W 3000 K', 'Módulo LED 900 mm 18 W 3000 K', 'Светодиодный модуль 900 мм 18 Вт 3000 K', ''),
  (105, 'L8409', 18, 2400, 133, 4000, 85, 50000, '', 1, 'LED', '', '', '', '', '', '',
   'Modulo LED 900 mm 18 W 4000 K', 'LED module 900 mm 18 W 4000 K', 'LED-Modul 900 mm 18 W 4000 K',
   'Module LED 900 mm 18 W 4000 K', 'Módulo LED 900 mm 18 W 4000 K', 'Светодиодный модуль 900 мм 18 Вт 4000 K', ''),
  (106, 'L9409', 18, 2325, 129, 4000, 92, 50000, '', 1, 'LED', '', '', '', '', '', '',
   'Modulo LED 900 mm 18 W 4000 K alta resa cromatica', 'LED module 900 mm 18 W 4000 K high colour rendering',
   'LED-Modul 900 mm 18 W 4000 K hohe Farbwiedergabe', 'Module LED 900 mm 18 W 4000 K haut rendu des couleurs',
   'Módulo LED 900 mm 18 W 4000 K alta reproducción cromática', 'Светодиодный модуль 900 мм 18 Вт 4000 K высокая цветопередача', ''),
  (107, 'T514', 14, 1350, 96, 4000, 85, 20000, 'G5', 2, 'FL', '', '', '', '', '', '',
   'Fluorescente T5 14 W', 'Fluorescent T5 14 W', 'Leuchtstofflampe T5 14 W',
   'Fluorescente T5 14 W', 'Fluorescente T5 14 W', 'Люминесцентная T5 14 Вт', ''),
  (108, 'T521', 21, 2100, 100, 4000, 85, 20000, 'G5', 2, 'FL', '', '', '', '', '', '',
   'Fluorescente T5 21 W', 'Fluorescent T5 21 W', 'Leuchtstofflampe T5 21 W',
   'Fluorescente T5 21 W', 'Fluorescente T5 21 W', 'Люминесцентная T5 21 Вт', ''),
  (109, 'L8303', 6, 750, 125, 3000, 85, 50000, '', 1, 'LED', '', '', '', '', '', '',
   'Modulo LED 300 mm 6 W 3000 K', 'LED module 300 mm 6 W 3000 K', 'LED-Modul 300 mm 6 W 3000 K',
   'Module LED 300 mm 6 W 3000 K', 'Módulo LED 300 mm 6 W 3000 K', 'Светодиодный модуль 300 мм 6 Вт 3000 K', ''),
  (110, 'L8403', 6, 800, 133, 4000, 85, 50000, '', 1, 'LED', '', '', '', '', '', '',
   'Modulo LED 300 mm 6 W 4000 K', 'LED module 300 mm 6 W 4000 K', 'LED-Modul 300 mm 6 W 4000 K',
   'Module LED 300 mm 6 W 4000 K', 'Módulo LED 300 mm 6 W 4000 K', 'Светодиодный модуль 300 мм 6 Вт 4000 K', ''),
  (111, 'L9403', 6, 775, 129, 4000, 92, 50000, '', 1, 'LED', '', '', '', '', '', '',
   'Modulo LED 300 mm 6 W 4000 K alta resa cromatica', 'LED module 300 mm 6 W 4000 K high colour rendering',
   'LED-Modul 300 mm 6 W 4000 K hohe Farbwiedergabe', 'Module LED 300 mm 6 W 4000 K haut rendu des couleurs',
   'Módulo LED 300 mm 6 W 4000 K alta reproducción cromática', 'Светодиодный модуль 300 мм 6 Вт 4000 K высокая цветопередача', ''),
  (112, 'T508', 8, 650, 81, 4000, 85, 20000, 'G5', 2, 'FL', '', '', '', '', '', '',
   'Fluorescente T5 8 W', 'Fluorescent T5 8 W', 'Leuchtstofflampe T5 8 W',
   'Fluorescente T5 8 W', 'Fluorescente T5 8 W', 'Люминесцентная T5 8 Вт', '');

-- The 300, 600 and 900 mm modules: the same curves as their 1200 mm module, the luminous length
-- 20 mm short of the module's (10 mm for the 300 mm module, whose board has one end margin).
-- The adjustable arm of FEN24RB carries one 300 mm board (or one T5 8 W tube) of the body's
-- light source: its products FN24.ARM and FE24.ARM.
INSERT INTO PRODOTTI ("Prodotto id", "Codice prodotto", Produttore, Stato, Famiglia, "Banca dati",
  Versione, Formato, "Protocollo misurazione", "Nome apparecchio", "Numero apparecchio",
  "Nome file", "Codice foto", Fotometrica, "Data misura", Responsabile, Lunghezza_diametro,
  Larghezza, Altezza, "Lunghezza s_ emittente", "Larghezza s_ emittente",
  "Altezza emittente C0", "Altezza emittente C90", "Altezza emittente C180",
  "Altezza emittente C270", "Fattore di scala", Inclinazione, Lampade,
  "Coefficiente fotometrica") VALUES
  (101, 'FN24.0600.830', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/071', 'Fendrel Orlan 24 modulo 600 opale 830',
   'FN24.0600.830', 'FN24O830', 1, 2, '2024-06-03 10:00:00', 'Laboratorio Zelvoro', 600, 35, 70,
   580, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 1.0),
  (102, 'FN24.0600.840', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/072', 'Fendrel Orlan 24 modulo 600 opale 840',
   'FN24.0600.840', 'FN24O840', 1, 1, '2024-06-03 10:30:00', 'Laboratorio Zelvoro', 600, 35, 70,
   580, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 1.0),
  (103, 'FN24.0600.940', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/073', 'Fendrel Orlan 24 modulo 600 opale 940',
   'FN24.0600.940', 'FN24O840', 1, 1, '2024-06-03 11:00:00', 'Laboratorio Zelvoro', 600, 35, 70,
   580, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 0.98),
  (104, 'FN24.0600.T5', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/074', 'Fendrel Orlan 24 modulo 600 T5 2x14 W',
   'FN24.0600.T5', 'FN24T514', 1, 5, '2024-06-03 11:30:00', 'Laboratorio Zelvoro', 600, 35, 70,
   580, 24, 0, 0, 0, 0, 1.0, 0.0, 2, 1.0),
  (105, 'FN24.0900.830', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/075', 'Fendrel Orlan 24 modulo 900 opale 830',
   'FN24.0900.830', 'FN24O830', 1, 2, '2024-06-04 10:00:00', 'Laboratorio Zelvoro', 900, 35, 70,
   880, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 1.0),
  (106, 'FN24.0900.840', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/076', 'Fendrel Orlan 24 modulo 900 opale 840',
   'FN24.0900.840', 'FN24O840', 1, 1, '2024-06-04 10:30:00', 'Laboratorio Zelvoro', 900, 35, 70,
   880, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 1.0),
  (107, 'FN24.0900.940', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/077', 'Fendrel Orlan 24 modulo 900 opale 940',
   'FN24.0900.940', 'FN24O840', 1, 1, '2024-06-04 11:00:00', 'Laboratorio Zelvoro', 900, 35, 70,
   880, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 0.98),
  (108, 'FN24.0900.T5', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/078', 'Fendrel Orlan 24 modulo 900 T5 2x21 W',
   'FN24.0900.T5', 'FN24T521', 1, 5, '2024-06-04 11:30:00', 'Laboratorio Zelvoro', 900, 35, 70,
   880, 24, 0, 0, 0, 0, 1.0, 0.0, 2, 1.0),
  (109, 'FE24.0600.830', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/081', 'Fendrel Orlan 24 esterno modulo 600 830',
   'FE24.0600.830', 'FE24E830', 2, 2, '2024-06-05 10:00:00', 'Laboratorio Zelvoro', 600, 40, 75,
   580, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 1.0),
  (110, 'FE24.0600.840', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/082', 'Fendrel Orlan 24 esterno modulo 600 840',
   'FE24.0600.840', 'FE24E840', 2, 1, '2024-06-05 10:30:00', 'Laboratorio Zelvoro', 600, 40, 75,
   580, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 1.0),
  (111, 'FE24.0900.830', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/083', 'Fendrel Orlan 24 esterno modulo 900 830',
   'FE24.0900.830', 'FE24E830', 2, 2, '2024-06-05 11:00:00', 'Laboratorio Zelvoro', 900, 40, 75,
   880, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 1.0),
  (112, 'FE24.0900.840', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/084', 'Fendrel Orlan 24 esterno modulo 900 840',
   'FE24.0900.840', 'FE24E840', 2, 1, '2024-06-05 11:30:00', 'Laboratorio Zelvoro', 900, 40, 75,
   880, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 1.0),
  (113, 'FN24.0300.830', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/085', 'Fendrel Orlan 24 modulo 300 opale 830',
   'FN24.0300.830', 'FN24O830', 1, 2, '2024-06-06 10:00:00', 'Laboratorio Zelvoro', 300, 35, 70,
   290, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 1.0),
  (114, 'FN24.0300.840', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/086', 'Fendrel Orlan 24 modulo 300 opale 840',
   'FN24.0300.840', 'FN24O840', 1, 1, '2024-06-06 10:30:00', 'Laboratorio Zelvoro', 300, 35, 70,
   290, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 1.0),
  (115, 'FN24.0300.940', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/087', 'Fendrel Orlan 24 modulo 300 opale 940',
   'FN24.0300.940', 'FN24O840', 1, 1, '2024-06-06 11:00:00', 'Laboratorio Zelvoro', 300, 35, 70,
   290, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 0.98),
  (116, 'FN24.0300.T5', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/088', 'Fendrel Orlan 24 modulo 300 T5 2x8 W',
   'FN24.0300.T5', 'FN24T508', 1, 5, '2024-06-06 11:30:00', 'Laboratorio Zelvoro', 300, 35, 70,
   290, 24, 0, 0, 0, 0, 1.0, 0.0, 2, 1.0),
  (117, 'FE24.0300.830', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/089', 'Fendrel Orlan 24 esterno modulo 300 830',
   'FE24.0300.830', 'FE24E830', 2, 2, '2024-06-06 12:00:00', 'Laboratorio Zelvoro', 300, 40, 75,
   290, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 1.0),
  (118, 'FE24.0300.840', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/090', 'Fendrel Orlan 24 esterno modulo 300 840',
   'FE24.0300.840', 'FE24E840', 2, 1, '2024-06-06 12:30:00', 'Laboratorio Zelvoro', 300, 40, 75,
   290, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 1.0),
  (119, 'FN24.ARM.830', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/091', 'Fendrel Orlan 24 braccio opale 830',
   'FN24.ARM.830', 'FN24O830', 1, 2, '2024-06-07 10:00:00', 'Laboratorio Zelvoro', 300, 35, 70,
   290, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 1.0),
  (120, 'FN24.ARM.840', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/092', 'Fendrel Orlan 24 braccio opale 840',
   'FN24.ARM.840', 'FN24O840', 1, 1, '2024-06-07 10:30:00', 'Laboratorio Zelvoro', 300, 35, 70,
   290, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 1.0),
  (121, 'FN24.ARM.940', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/093', 'Fendrel Orlan 24 braccio opale 940',
   'FN24.ARM.940', 'FN24O840', 1, 1, '2024-06-07 11:00:00', 'Laboratorio Zelvoro', 300, 35, 70,
   290, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 0.98),
  (122, 'FN24.ARM.T5', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/094', 'Fendrel Orlan 24 braccio T5 1x8 W',
   'FN24.ARM.T5', 'FN24T508', 1, 5, '2024-06-07 11:30:00', 'Laboratorio Zelvoro', 300, 35, 70,
   290, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 1.0),
  (123, 'FE24.ARM.830', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/095', 'Fendrel Orlan 24 esterno braccio 830',
   'FE24.ARM.830', 'FE24E830', 2, 2, '2024-06-07 12:00:00', 'Laboratorio Zelvoro', 300, 40, 75,
   290, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 1.0),
  (124, 'FE24.ARM.840', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/096', 'Fendrel Orlan 24 esterno braccio 840',
   'FE24.ARM.840', 'FE24E840', 2, 1, '2024-06-07 12:30:00', 'Laboratorio Zelvoro', 300, 40, 75,
   290, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 1.0);

INSERT INTO PRODLAMP ("Prodotto id", "Lampada id", "Numero lampade", Perdite) VALUES
  (101, 101, 1, 1.5),
  (102, 102, 1, 1.5),
  (103, 103, 1, 1.5),
  (104, 107, 2, 3.0),
  (105, 104, 1, 2.0),
  (106, 105, 1, 2.0),
  (107, 106, 1, 2.0),
  (108, 108, 2, 3.5),
  (109, 101, 1, 1.5),
  (110, 102, 1, 1.5),
  (111, 104, 1, 2.0),
  (112, 105, 1, 2.0),
  (113, 109, 1, 1.0),
  (114, 110, 1, 1.0),
  (115, 111, 1, 1.0),
  (116, 112, 2, 2.5),
  (117, 109, 1, 1.0),
  (118, 110, 1, 1.0),
  (119, 109, 1, 1.0),
  (120, 110, 1, 1.0),
  (121, 111, 1, 1.0),
  (122, 112, 1, 1.5),
  (123, 109, 1, 1.0),
  (124, 110, 1, 1.0);

-- The outdoor modules of FEN24EX have lamps of their own, so that the product search, which
-- takes the first product linked to a module's lamp under the body code's line ("FN24" of
-- FN24X.1500.840, "FE24" of FE24X.1500.840), finds an outdoor product and never the indoor
-- body that shares the board: the in-ground modules FN24X of 300 to 1200 mm, and the FE24
-- products linked to the outdoor lamps as well.
INSERT INTO LAMPADE (Id, Lampada, Potenza, Flusso, Efficienza, "Temperatura colore", IRC, Durata,
  Attacco, Tipo, Dummy1, Dummy2, Dummy3, Dummy4, LAM_A001, LAM_A002, LAM_A003,
  "Descrizione italiano", "Descrizione inglese", "Descrizione tedesco", "Descrizione francese",
  "Descrizione spagnolo", "Descrizione russo", Cromaticita) VALUES
  (113, 'E830', 24, 3000, 125, 3000, 85, 50000, '', 1, 'LED', '', '', '', '', '', '',
   'Modulo LED per esterni 1200 mm 24 W 3000 K', 'Outdoor LED module 1200 mm 24 W 3000 K', 'LED-Modul für außen 1200 mm 24 W 3000 K',
   'Module LED extérieur 1200 mm 24 W 3000 K', 'Módulo LED exterior 1200 mm 24 W 3000 K', 'Уличный светодиодный модуль 1200 мм 24 Вт 3000 K', ''),
  (114, 'E840', 24, 3200, 133, 4000, 85, 50000, '', 1, 'LED', '', '', '', '', '', '',
   'Modulo LED per esterni 1200 mm 24 W 4000 K', 'Outdoor LED module 1200 mm 24 W 4000 K', 'LED-Modul für außen 1200 mm 24 W 4000 K',
   'Module LED extérieur 1200 mm 24 W 4000 K', 'Módulo LED exterior 1200 mm 24 W 4000 K', 'Уличный светодиодный модуль 1200 мм 24 Вт 4000 K', ''),
  (115, 'E8309', 18, 2250, 125, 3000, 85, 50000, '', 1, 'LED', '', '', '', '', '', '',
   'Modulo LED per esterni 900 mm 18 W 3000 K', 'Outdoor LED module 900 mm 18 W 3000 K', 'LED-Modul für außen 900 mm 18 W 3000 K',
   'Module LED extérieur 900 mm 18 W 3000 K', 'Módulo LED exterior 900 mm 18 W 3000 K', 'Уличный светодиодный модуль 900 мм 18 Вт 3000 K', ''),
  (116, 'E8409', 18, 2400, 133, 4000, 85, 50000, '', 1, 'LED', '', '', '', '', '', '',
   'Modulo LED per esterni 900 mm 18 W 4000 K', 'Outdoor LED module 900 mm 18 W 4000 K', 'LED-Modul für außen 900 mm 18 W 4000 K',
   'Module LED extérieur 900 mm 18 W 4000 K', 'Módulo LED exterior 900 mm 18 W 4000 K', 'Уличный светодиодный модуль 900 мм 18 Вт 4000 K', ''),
  (117, 'E8306', 12, 1500, 125, 3000, 85, 50000, '', 1, 'LED', '', '', '', '', '', '',
   'Modulo LED per esterni 600 mm 12 W 3000 K', 'Outdoor LED module 600 mm 12 W 3000 K', 'LED-Modul für außen 600 mm 12 W 3000 K',
   'Module LED extérieur 600 mm 12 W 3000 K', 'Módulo LED exterior 600 mm 12 W 3000 K', 'Уличный светодиодный модуль 600 мм 12 Вт 3000 K', ''),
  (118, 'E8406', 12, 1600, 133, 4000, 85, 50000, '', 1, 'LED', '', '', '', '', '', '',
   'Modulo LED per esterni 600 mm 12 W 4000 K', 'Outdoor LED module 600 mm 12 W 4000 K', 'LED-Modul für außen 600 mm 12 W 4000 K',
   'Module LED extérieur 600 mm 12 W 4000 K', 'Módulo LED exterior 600 mm 12 W 4000 K', 'Уличный светодиодный модуль 600 мм 12 Вт 4000 K', ''),
  (119, 'E8303', 6, 750, 125, 3000, 85, 50000, '', 1, 'LED', '', '', '', '', '', '',
   'Modulo LED per esterni 300 mm 6 W 3000 K', 'Outdoor LED module 300 mm 6 W 3000 K', 'LED-Modul für außen 300 mm 6 W 3000 K',
   'Module LED extérieur 300 mm 6 W 3000 K', 'Módulo LED exterior 300 mm 6 W 3000 K', 'Уличный светодиодный модуль 300 мм 6 Вт 3000 K', ''),
  (120, 'E8403', 6, 800, 133, 4000, 85, 50000, '', 1, 'LED', '', '', '', '', '', '',
   'Modulo LED per esterni 300 mm 6 W 4000 K', 'Outdoor LED module 300 mm 6 W 4000 K', 'LED-Modul für außen 300 mm 6 W 4000 K',
   'Module LED extérieur 300 mm 6 W 4000 K', 'Módulo LED exterior 300 mm 6 W 4000 K', 'Уличный светодиодный модуль 300 мм 6 Вт 4000 K', '');

INSERT INTO PRODOTTI ("Prodotto id", "Codice prodotto", Produttore, Stato, Famiglia, "Banca dati",
  Versione, Formato, "Protocollo misurazione", "Nome apparecchio", "Numero apparecchio",
  "Nome file", "Codice foto", Fotometrica, "Data misura", Responsabile, Lunghezza_diametro,
  Larghezza, Altezza, "Lunghezza s_ emittente", "Larghezza s_ emittente",
  "Altezza emittente C0", "Altezza emittente C90", "Altezza emittente C180",
  "Altezza emittente C270", "Fattore di scala", Inclinazione, Lampade,
  "Coefficiente fotometrica") VALUES
  (125, 'FN24X.0300.830', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/097', 'Fendrel Orlan 24 modulo 300 a terra 830',
   'FN24X.0300.830', 'FE24E830', 2, 6, '2024-06-10 10:00:00', 'Laboratorio Zelvoro', 300, 40, 75,
   290, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 1.0),
  (126, 'FN24X.0300.840', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/098', 'Fendrel Orlan 24 modulo 300 a terra 840',
   'FN24X.0300.840', 'FE24E840', 2, 8, '2024-06-10 10:00:00', 'Laboratorio Zelvoro', 300, 40, 75,
   290, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 1.0),
  (127, 'FN24X.0600.830', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/099', 'Fendrel Orlan 24 modulo 600 a terra 830',
   'FN24X.0600.830', 'FE24E830', 2, 6, '2024-06-10 10:00:00', 'Laboratorio Zelvoro', 600, 40, 75,
   580, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 1.0),
  (128, 'FN24X.0600.840', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/100', 'Fendrel Orlan 24 modulo 600 a terra 840',
   'FN24X.0600.840', 'FE24E840', 2, 8, '2024-06-10 10:00:00', 'Laboratorio Zelvoro', 600, 40, 75,
   580, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 1.0),
  (129, 'FN24X.0900.830', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/101', 'Fendrel Orlan 24 modulo 900 a terra 830',
   'FN24X.0900.830', 'FE24E830', 2, 6, '2024-06-10 10:00:00', 'Laboratorio Zelvoro', 900, 40, 75,
   880, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 1.0),
  (130, 'FN24X.0900.840', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/102', 'Fendrel Orlan 24 modulo 900 a terra 840',
   'FN24X.0900.840', 'FE24E840', 2, 8, '2024-06-10 10:00:00', 'Laboratorio Zelvoro', 900, 40, 75,
   880, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 1.0),
  (131, 'FN24X.1200.830', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/103', 'Fendrel Orlan 24 a terra 830',
   'FN24X.1200.830', 'FE24E830', 2, 6, '2024-06-10 10:00:00', 'Laboratorio Zelvoro', 1200, 40, 75,
   1180, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 1.0),
  (132, 'FN24X.1200.840', 1, 1, 1, 'ZELVORO', '1.0', 'EULUMDAT', 'ZLV-LAB 24/104', 'Fendrel Orlan 24 a terra 840',
   'FN24X.1200.840', 'FE24E840', 2, 8, '2024-06-10 10:00:00', 'Laboratorio Zelvoro', 1200, 40, 75,
   1180, 24, 0, 0, 0, 0, 1.0, 0.0, 1, 1.0);

INSERT INTO PRODLAMP ("Prodotto id", "Lampada id", "Numero lampade", Perdite) VALUES
  (125, 119, 1, 1.0),
  (126, 120, 1, 1.0),
  (127, 117, 1, 1.5),
  (128, 118, 1, 1.5),
  (129, 115, 1, 2.0),
  (130, 116, 1, 2.0),
  (131, 113, 1, 2.5),
  (132, 114, 1, 2.5),
  (3, 114, 1, 2.5),
  (31, 113, 1, 2.5),
  (109, 117, 1, 1.5),
  (110, 118, 1, 1.5),
  (111, 115, 1, 2.0),
  (112, 116, 1, 2.0),
  (117, 119, 1, 1.0),
  (118, 120, 1, 1.0);

-- The suffix a body code takes from its light source ("FN24.2450" + ".840"); a source
-- without a row (DUMMY) adds none.
INSERT INTO O7_GCOD (Tiporecord, progressivo, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  codice, disegno, strmemo) VALUES
  ('SUFFISSO', 1, 'L830', '', '', '', '', '', '', '', '', '', '', '', '.830', '', ''),
  ('SUFFISSO', 2, 'L840', '', '', '', '', '', '', '', '', '', '', '', '.840', '', ''),
  ('SUFFISSO', 3, 'L940', '', '', '', '', '', '', '', '', '', '', '', '.940', '', ''),
  ('SUFFISSO', 4, 'T528', '', '', '', '', '', '', '', '', '', '', '', '.T5', '', '');

-- The adjustable arm's codes, by line and light source; an American text only where its words
-- are American (color).
INSERT INTO CORPI (Corpo, "Descrizione italiano", "Descrizione inglese", "Descrizione tedesco",
  "Descrizione francese", "Descrizione spagnolo", "Descrizione americano", "Descrizione russo",
  DatiTecnici) VALUES
  ('FN24.ARM.830', 'Braccio orientabile Fendrel Orlan 24, LED 3000 K, Classe II', 'Fendrel Orlan 24 adjustable arm, LED 3000 K, Class II', 'Schwenkarm Fendrel Orlan 24, LED 3000 K, Schutzklasse II', 'Bras orientable Fendrel Orlan 24, LED 3000 K, Classe II', 'Brazo orientable Fendrel Orlan 24, LED 3000 K, Clase II', '', 'Поворотный кронштейн Fendrel Orlan 24, LED 3000 K, Класс II', 'IP40'),
  ('FN24.ARM.840', 'Braccio orientabile Fendrel Orlan 24, LED 4000 K, Classe II', 'Fendrel Orlan 24 adjustable arm, LED 4000 K, Class II', 'Schwenkarm Fendrel Orlan 24, LED 4000 K, Schutzklasse II', 'Bras orientable Fendrel Orlan 24, LED 4000 K, Classe II', 'Brazo orientable Fendrel Orlan 24, LED 4000 K, Clase II', '', 'Поворотный кронштейн Fendrel Orlan 24, LED 4000 K, Класс II', 'IP40'),
  ('FN24.ARM.940', 'Braccio orientabile Fendrel Orlan 24, LED 4000 K alta resa cromatica, Classe II', 'Fendrel Orlan 24 adjustable arm, LED 4000 K high colour rendering, Class II', 'Schwenkarm Fendrel Orlan 24, LED 4000 K hohe Farbwiedergabe, Schutzklasse II', 'Bras orientable Fendrel Orlan 24, LED 4000 K haut rendu des couleurs, Classe II', 'Brazo orientable Fendrel Orlan 24, LED 4000 K alta reproducción cromática, Clase II', 'Fendrel Orlan 24 adjustable arm, LED 4000 K high color rendering, Class II', 'Поворотный кронштейн Fendrel Orlan 24, LED 4000 K высокая цветопередача, Класс II', 'IP40'),
  ('FN24.ARM.T5', 'Braccio orientabile Fendrel Orlan 24, fluorescente T5, Classe II', 'Fendrel Orlan 24 adjustable arm, fluorescent T5, Class II', 'Schwenkarm Fendrel Orlan 24, Leuchtstofflampe T5, Schutzklasse II', 'Bras orientable Fendrel Orlan 24, fluorescente T5, Classe II', 'Brazo orientable Fendrel Orlan 24, fluorescente T5, Clase II', '', 'Поворотный кронштейн Fendrel Orlan 24, люминесцентная T5, Класс II', 'IP40'),
  ('FE24.ARM.830', 'Braccio orientabile Fendrel Orlan 24 esterno, LED 3000 K, Classe II', 'Fendrel Orlan 24 outdoor adjustable arm, LED 3000 K, Class II', 'Schwenkarm Fendrel Orlan 24 Außen, LED 3000 K, Schutzklasse II', 'Bras orientable Fendrel Orlan 24 extérieur, LED 3000 K, Classe II', 'Brazo orientable Fendrel Orlan 24 exterior, LED 3000 K, Clase II', '', 'Поворотный кронштейн Fendrel Orlan 24 наружный, LED 3000 K, Класс II', 'IP40'),
  ('FE24.ARM.840', 'Braccio orientabile Fendrel Orlan 24 esterno, LED 4000 K, Classe II', 'Fendrel Orlan 24 outdoor adjustable arm, LED 4000 K, Class II', 'Schwenkarm Fendrel Orlan 24 Außen, LED 4000 K, Schutzklasse II', 'Bras orientable Fendrel Orlan 24 extérieur, LED 4000 K, Classe II', 'Brazo orientable Fendrel Orlan 24 exterior, LED 4000 K, Clase II', '', 'Поворотный кронштейн Fendrel Orlan 24 наружный, LED 4000 K, Класс II', 'IP40'),
  ('FE24.ARM.940', 'Braccio orientabile Fendrel Orlan 24 esterno, LED 4000 K alta resa cromatica, Classe II', 'Fendrel Orlan 24 outdoor adjustable arm, LED 4000 K high colour rendering, Class II', 'Schwenkarm Fendrel Orlan 24 Außen, LED 4000 K hohe Farbwiedergabe, Schutzklasse II', 'Bras orientable Fendrel Orlan 24 extérieur, LED 4000 K haut rendu des couleurs, Classe II', 'Brazo orientable Fendrel Orlan 24 exterior, LED 4000 K alta reproducción cromática, Clase II', 'Fendrel Orlan 24 outdoor adjustable arm, LED 4000 K high color rendering, Class II', 'Поворотный кронштейн Fendrel Orlan 24 наружный, LED 4000 K высокая цветопередача, Класс II', 'IP40'),
  ('FO24.ARM.830', 'Braccio orientabile Fendrel Orlan 24, LED 3000 K, Classe II', 'Fendrel Orlan 24 adjustable arm, LED 3000 K, Class II', 'Schwenkarm Fendrel Orlan 24, LED 3000 K, Schutzklasse II', 'Bras orientable Fendrel Orlan 24, LED 3000 K, Classe II', 'Brazo orientable Fendrel Orlan 24, LED 3000 K, Clase II', '', 'Поворотный кронштейн Fendrel Orlan 24, LED 3000 K, Класс II', 'IP40'),
  ('FO24.ARM.840', 'Braccio orientabile Fendrel Orlan 24, LED 4000 K, Classe II', 'Fendrel Orlan 24 adjustable arm, LED 4000 K, Class II', 'Schwenkarm Fendrel Orlan 24, LED 4000 K, Schutzklasse II', 'Bras orientable Fendrel Orlan 24, LED 4000 K, Classe II', 'Brazo orientable Fendrel Orlan 24, LED 4000 K, Clase II', '', 'Поворотный кронштейн Fendrel Orlan 24, LED 4000 K, Класс II', 'IP40'),
  ('FO24.ARM.940', 'Braccio orientabile Fendrel Orlan 24, LED 4000 K alta resa cromatica, Classe II', 'Fendrel Orlan 24 adjustable arm, LED 4000 K high colour rendering, Class II', 'Schwenkarm Fendrel Orlan 24, LED 4000 K hohe Farbwiedergabe, Schutzklasse II', 'Bras orientable Fendrel Orlan 24, LED 4000 K haut rendu des couleurs, Classe II', 'Brazo orientable Fendrel Orlan 24, LED 4000 K alta reproducción cromática, Clase II', 'Fendrel Orlan 24 adjustable arm, LED 4000 K high color rendering, Class II', 'Поворотный кронштейн Fendrel Orlan 24, LED 4000 K высокая цветопередача, Класс II', 'IP40'),
  ('FO24.ARM.T5', 'Braccio orientabile Fendrel Orlan 24, fluorescente T5, Classe II', 'Fendrel Orlan 24 adjustable arm, fluorescent T5, Class II', 'Schwenkarm Fendrel Orlan 24, Leuchtstofflampe T5, Schutzklasse II', 'Bras orientable Fendrel Orlan 24, fluorescente T5, Classe II', 'Brazo orientable Fendrel Orlan 24, fluorescente T5, Clase II', '', 'Поворотный кронштейн Fendrel Orlan 24, люминесцентная T5, Класс II', 'IP40');
