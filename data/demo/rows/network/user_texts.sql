-- User texts (O7_TRAU), same columns as the program texts. The ranges that are scanned
-- (word lists, angle keys, nested aggregates) hold only the rows the demo uses; an id that
-- is missing reads as "x" + id, which the scans skip.

-- Buttons and messages of the main window and the luminaire export
INSERT INTO O7_TRAU (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (2, 'Chiudi', 'Close', 'Schließen', 'Fermer', 'Cerrar', ''),
  (3, 'Esportazione DIALux non riuscita.', 'The DIALux export failed.', 'Der DIALux-Export ist fehlgeschlagen.', 'L''exportation DIALux a échoué.', 'La exportación a DIALux ha fallado.', ''),
  (5, 'Esporta', 'Export', 'Exportieren', 'Exporter', 'Exportar', ''),
  (6, 'Progetto DIALux non trovato: apparecchio non inviato.', 'DIALux project not found: luminaire not sent.', 'DIALux-Projekt nicht gefunden: Leuchte nicht gesendet.', 'Projet DIALux introuvable : luminaire non envoyé.', 'Proyecto DIALux no encontrado: luminaria no enviada.', ''),
  (7, 'Progetto DIALux in uso: apparecchio non inviato.', 'DIALux project in use: luminaire not sent.', 'DIALux-Projekt in Benutzung: Leuchte nicht gesendet.', 'Projet DIALux en cours d''utilisation : luminaire non envoyé.', 'Proyecto DIALux en uso: luminaria no enviada.', ''),
  (8, 'Apparecchio non valido per il progetto DIALux.', 'Luminaire not valid for the DIALux project.', 'Leuchte für das DIALux-Projekt ungültig.', 'Luminaire non valide pour le projet DIALux.', 'Luminaria no válida para el proyecto DIALux.', ''),
  (9, 'Invio al progetto DIALux non riuscito.', 'Sending to the DIALux project failed.', 'Senden an das DIALux-Projekt fehlgeschlagen.', 'L''envoi au projet DIALux a échoué.', 'El envío al proyecto DIALux ha fallado.', '');

-- Word lists and keys read in the Italian column only. Mounting word list 1 (10000-10050):
-- aggregate codes or level-1 captions that get the mounting bits 3097; lists 2 (11000-) and
-- 3 (12000-) are empty in the demo
INSERT INTO O7_TRAU (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (10000, 'FEN24ST', '', '', '', '', '');

-- Excluded angle keys "<AGGREGATE> <ANGLE>" (100000-101000); a text starting with a small x
-- is ignored
INSERT INTO O7_TRAU (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (100000, 'FEN24RB  ROT', '', '', '', '', ''),
  (100001, 'xFEN24RB TILT', '', '', '', '', '');

-- Aggregates that nest their standalone elements (110000-111000)
INSERT INTO O7_TRAU (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (110000, 'FEN24ST', '', '', '', '', '');

-- Read by a demo formula (BV_TradU)
INSERT INTO O7_TRAU (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (520001, 'Testo utente del catalogo', 'Catalogue user text', 'Benutzertext des Katalogs', 'Texte utilisateur du catalogue', 'Texto de usuario del catálogo', '');
