-- Dictionary: O7_TABE maps (kind, key) to an entry id; O7_DESN gives the pictures of kinds
-- IMAG (product photo) and DRAW (dimensional drawing), O7_DESU the long descriptions (LDES).
-- Lookups try the language number (1 Italian, 2 English, 3 German, 4 French, 5 Spanish),
-- then language 1. Picture rows keep DD_Desc2 empty and the plain file name in DD_Descrizione
-- (the file lies in the data home). The outdoor line FE24 has FN24's body and so its
-- dimensional drawing; the in-ground lines FX24 and FY24 share one, a body sunk flush with
-- the ground.
INSERT INTO O7_TABE (TAB_Id, TAB_TipoTab, TAB_Chiave) VALUES
  (1, 'IMAG', 'FN24'),
  (2, 'DRAW', 'FN24'),
  (3, 'IMAG', 'FE24'),
  (4, 'LDES', 'FN24'),
  (5, 'LDES', 'KS24'),
  (6, 'LDES', 'FE24'),
  (7, 'IMAG', 'FX24'),
  (8, 'IMAG', 'FY24'),
  (9, 'LDES', 'FX24'),
  (10, 'LDES', 'FY24'),
  (11, 'DRAW', 'FX24'),
  (12, 'DRAW', 'FY24'),
  (13, 'DRAW', 'FE24');

INSERT INTO O7_DESN (DD_Lingua, DD_IdTabe, DD_Descrizione, DD_Desc2) VALUES
  (1, 1, 'FN24.jpg', ''),
  (1, 2, 'FN24_dim.jpg', ''),
  (1, 3, 'FE24.jpg', ''),
  (1, 7, 'FE24.jpg', ''),
  (1, 8, 'FE24.jpg', ''),
  (1, 11, 'FX24_dim.jpg', ''),
  (1, 12, 'FX24_dim.jpg', ''),
  (1, 13, 'FN24_dim.jpg', '');

-- FE24 shares FN24's text on purpose: the DIALux description then refers to FN24's. The
-- in-ground lines FX24 and FY24 of FEN24EX share theirs.
INSERT INTO O7_DESU (DU_Lingua, DU_IdTabe, DU_Descrizione) VALUES
  (1, 4, 'Apparecchio lineare Fendrel Orlan 24 in alluminio estruso, con diffusore opale in policarbonato e sorgente LED. Montaggio a incasso, a sospensione, a plafone o a parete.'),
  (2, 4, 'Fendrel Orlan 24 linear luminaire in extruded aluminium, with opal polycarbonate diffuser and LED light source. Recessed, suspended, surface or wall mounting.'),
  (3, 4, 'Lineare Leuchte Fendrel Orlan 24 aus stranggepresstem Aluminium, mit opaler Polycarbonat-Abdeckung und LED-Lichtquelle. Einbau-, Pendel-, Decken- oder Wandmontage.'),
  (4, 4, 'Luminaire linéaire Fendrel Orlan 24 en aluminium extrudé, avec diffuseur opale en polycarbonate et source LED. Montage encastré, suspendu, en plafonnier ou en applique.'),
  (5, 4, 'Luminaria lineal Fendrel Orlan 24 de aluminio extruido, con difusor opal de policarbonato y fuente de luz LED. Montaje empotrado, suspendido, de superficie o de pared.'),
  (1, 5, 'Kit di sospensione con cavi in acciaio regolabili fino a 2000 mm e rosone a soffitto.'),
  (2, 5, 'Suspension kit with steel cables adjustable up to 2000 mm and ceiling canopy.'),
  (3, 5, 'Pendelset mit Stahlseilen, einstellbar bis 2000 mm, und Deckenbaldachin.'),
  (4, 5, 'Kit de suspension avec câbles en acier réglables jusqu''à 2000 mm et patère de plafond.'),
  (5, 5, 'Kit de suspensión con cables de acero regulables hasta 2000 mm y florón de techo.'),
  (1, 6, 'Apparecchio lineare Fendrel Orlan 24 in alluminio estruso, con diffusore opale in policarbonato e sorgente LED. Montaggio a incasso, a sospensione, a plafone o a parete.'),
  (2, 6, 'Fendrel Orlan 24 linear luminaire in extruded aluminium, with opal polycarbonate diffuser and LED light source. Recessed, suspended, surface or wall mounting.'),
  (3, 6, 'Lineare Leuchte Fendrel Orlan 24 aus stranggepresstem Aluminium, mit opaler Polycarbonat-Abdeckung und LED-Lichtquelle. Einbau-, Pendel-, Decken- oder Wandmontage.'),
  (4, 6, 'Luminaire linéaire Fendrel Orlan 24 en aluminium extrudé, avec diffuseur opale en polycarbonate et source LED. Montage encastré, suspendu, en plafonnier ou en applique.'),
  (5, 6, 'Luminaria lineal Fendrel Orlan 24 de aluminio extruido, con difusor opal de policarbonato y fuente de luz LED. Montaje empotrado, suspendido, de superficie o de pared.'),
  (1, 9, 'Apparecchio lineare Fendrel Orlan 24 da incasso a terra, corpo in alluminio IP67 con vetro temperato e sorgente LED, per luce radente verso l''alto.'),
  (2, 9, 'Fendrel Orlan 24 in-ground linear luminaire, IP67 aluminium body with tempered glass and LED light source, grazing light upwards.'),
  (3, 9, 'Lineare Bodeneinbauleuchte Fendrel Orlan 24, Aluminiumgehäuse IP67 mit gehärtetem Glas und LED-Lichtquelle, Streiflicht nach oben.'),
  (4, 9, 'Luminaire linéaire encastré au sol Fendrel Orlan 24, corps en aluminium IP67 avec verre trempé et source LED, lumière rasante vers le haut.'),
  (5, 9, 'Luminaria lineal empotrada en suelo Fendrel Orlan 24, cuerpo de aluminio IP67 con vidrio templado y fuente LED, luz rasante hacia arriba.'),
  (1, 10, 'Apparecchio lineare Fendrel Orlan 24 da incasso a terra, corpo in alluminio IP67 con vetro temperato e sorgente LED, per luce radente verso l''alto.'),
  (2, 10, 'Fendrel Orlan 24 in-ground linear luminaire, IP67 aluminium body with tempered glass and LED light source, grazing light upwards.'),
  (3, 10, 'Lineare Bodeneinbauleuchte Fendrel Orlan 24, Aluminiumgehäuse IP67 mit gehärtetem Glas und LED-Lichtquelle, Streiflicht nach oben.'),
  (4, 10, 'Luminaire linéaire encastré au sol Fendrel Orlan 24, corps en aluminium IP67 avec verre trempé et source LED, lumière rasante vers le haut.'),
  (5, 10, 'Luminaria lineal empotrada en suelo Fendrel Orlan 24, cuerpo de aluminio IP67 con vidrio templado y fuente LED, luz rasante hacia arriba.');
