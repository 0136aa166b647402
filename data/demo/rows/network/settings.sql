-- The rule engine's settings of the rule-based demo aggregates: their initialisation lists and
-- the formulas they run first. F_SHARED defines the functions the event formulas of all three
-- share; FEN24RB's F_INIT runs it and sets a marker variable; F_NONE is listed without a
-- formula row and is skipped.
INSERT INTO O7_SETS (STS_Utente, STS_Tiposet, STS_Chiave1, STS_Chiave2, STS_Chiave3, STS_SETTING,
                     STS_DESCRIZIONE) VALUES
  ('FEN24RB', 'BV_FORMULA_INIT_COMPO', '', '', '', 'F_INIT
F_NONE', 'Initialisation formulas of FEN24RB'),
  ('FEN24ST', 'BV_FORMULA_INIT_COMPO', '', '', '', 'F_SHARED', 'Initialisation formulas of FEN24ST'),
  ('FEN24EX', 'BV_FORMULA_INIT_COMPO', '', '', '', 'F_SHARED', 'Initialisation formulas of FEN24EX'),
  ('*', 'BV_FORMULA', 'F_SHARED', '', '', '(defun FEN_IS (attribute value) (equal attribute value))
(defun FEN_IS_LED () (FEN_IS TIPOLAMP "LED"))
(defun FEN_IS_FN24 () (FEN_IS LINEA "FN24"))
(defun FEN_SIDE2_ON () (FEN_IS TOPOLOGIA "L"))
(defun FEN_MM (side) (fix (+ (atof side) 0.5)))
(defun FEN_PAD (mm / text)
  (setq text (itoa mm))
  (while (< (strlen text) 4) (setq text (strcat "0" text)))
  text)
(defun FEN_SUFFIX (/ S)
  (setq S (BV_GCode (list "SUFFISSO" SORG) 1))
  (if S S ""))
(defun FEN_CODE (line side / C)
  (setq C (BV_GCode (list "ARTICOLO" line side SORG) 1))
  (if (and C (> (strlen C) 0) (not (equal C "|")))
    C
    (strcat line "." (FEN_PAD (FEN_MM side)) (FEN_SUFFIX))))
(defun FEN_BODY_CODE () (FEN_CODE LINEA LUNGH1))
(defun FEN_MODULES (mm / best lit n)
  (setq best (list 0 1200) lit 0)
  (foreach m (if (FEN_IS SORG "T528") (list 1200) (list 1200 900 600 300))
    (setq n (fix (min 16 (/ (float mm) m))))
    (if (> (* n m) lit) (setq lit (* n m) best (list n m))))
  best)
(defun FEN_LAMP_OF (m)
  (cond ((= m 1200) SORG)
        ((FEN_IS SORG "T528") (cond ((= m 900) "T521") ((= m 600) "T514") (T "T508")))
        ((member SORG (list "L830" "L840" "L940"))
         (strcat SORG (cond ((= m 900) "9") ((= m 600) "6") (T "3"))))
        (T SORG)))
(defun FEN_MODULE_LAMP (side)
  ; Only the LED boards have a lamp per module size (T5 comes in the 1200 mm module alone):
  ; every other source is its own lamp, and the modules need not be worked out for it.
  (if (member SORG (list "L830" "L840" "L940"))
    (FEN_LAMP_OF (cadr (FEN_MODULES (FEN_MM side))))
    SORG))
(defun FEN_EX_LAMP (side) (strcat "E" (substr (FEN_MODULE_LAMP side) 2)))
(defun FEN_MODULE_SOURCE (element side k photometry z dz / mm M n m)
  (setq mm (FEN_MM side))
  ; Most slots are off: no more modules fit than 300 mm ones would, so a slot past that
  ; answers nil before the modules are worked out.
  (if (and (not (FEN_IS SORG "DUMMY")) (>= mm 600) (<= (* k 300) mm)
           (progn (setq M (FEN_MODULES mm) n (car M) m (cadr M)) (<= k n)))
    (list element (/ (* (- k (/ (+ n 1) 2.0)) m 1200.0) mm) 0 z 0 0 dz photometry)))', 'Shared functions: the body code with length and source; the equal modules of 300 to 1200 mm (at most 16) that fit in a body and light it, with T5 only the 1200 mm module of the chosen 28 W tubes; the outdoor modules with their own lamps'),
  ('*', 'BV_FORMULA', 'F_INIT', '', '', '(BV_EF "F_SHARED")
(BV_EF "F_QUERY")
(BV_EF "F_WRITE")
(setq FEN_USER_TEXT$ (BV_TradU 520001))
(setq FEN_INIT_DONE$ T)', 'Initialisation of FEN24RB: the shared functions, the query slots and a marker'),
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
