-- The rule engine's settings of the rule-based demo aggregate FEN24RB: its initialisation
-- list and the formula it runs first. F_INIT defines the functions the event formulas share
-- and sets a marker variable; F_NONE is listed without a formula row and is skipped.
INSERT INTO O7_SETS (STS_Utente, STS_Tiposet, STS_Chiave1, STS_Chiave2, STS_Chiave3, STS_SETTING,
                     STS_DESCRIZIONE) VALUES
  ('FEN24RB', 'BV_FORMULA_INIT_COMPO', '', '', '', 'F_INIT
F_NONE', 'Initialisation formulas of FEN24RB'),
  ('*', 'BV_FORMULA', 'F_INIT', '', '', '(defun FEN_IS (attribute value) (equal attribute value))
(defun FEN_IS_LED () (FEN_IS TIPOLAMP "LED"))
(defun FEN_IS_FN24 () (FEN_IS LINEA "FN24"))
(defun FEN_SIDE2_ON () (FEN_IS TOPOLOGIA "L"))
(defun FEN_BODY_CODE (/ C)
  (setq C (BV_GCode (list "ARTICOLO" LINEA LUNGH1 SORG) 1))
  (if (not (and C (> (strlen C) 0)))
    (setq C (BV_GCode03 (list "ARTICOLO" LINEA LUNGH1 SORG) 1)))
  (if (and C (> (strlen C) 0)) C (strcat LINEA "." LUNGH1)))
(BV_EF "F_QUERY")
(BV_EF "F_WRITE")
(setq FEN_USER_TEXT$ (BV_TradU 520001))
(setq FEN_INIT_DONE$ T)', 'Shared functions of the FEN24RB event formulas'),
  ('*', 'BV_FORMULA', 'F_QUERY', '', '', '(setq FEN_LED_LAMPS$ nil)
(if (BVLQ_OpenQuery 20 "NELONET" 3 "Sql\led_lamps.sql")
  (progn
    (BVLQ_First 20)
    (while (not (BVLQ_Eof 20))
      (BV_Append FEN_LED_LAMPS$ (BVLQ_Field 20 "Lampada"))
      (BVLQ_Next 20))
    (BVLQ_CloseQuery 20)))
(setq FEN_LAMP_FLUX$ nil)
(if (and (BVLQ_OpenQuery 20 "NELONET" 1 "SELECT Lampada, Flusso FROM LAMPADE ORDER BY Lampada")
         (BVLQ_Locate 20 "Lampada" "L840"))
  (setq FEN_LAMP_FLUX$ (BVLQ_Field 20 "Flusso")))
(BVLQ_CloseQuery 20)
(BV_FileExists "Files\demo.dat")', 'LED lamps of the catalogue read through a query slot'),
  ('*', 'BV_FORMULA', 'F_WRITE', '', '', '(if (and (BVLQ_OpenQuery 21 "NELOLOC" 1 "SELECT Chiave, Valore, Contatore FROM DEMO_FORMULE")
         (BVLQ_Locate 21 "Chiave" "CARICAMENTI")
         (BVLQ_Edit 21))
  (progn
    (BVLQ_Field 21 "Contatore" (1+ (BVLQ_Field 21 "Contatore")))
    (BVLQ_Post 21)))
(BVLQ_CloseQuery 21)', 'Counts the loads in DEMO_FORMULE through a query slot');
