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
(setq FEN_INIT_DONE$ T)', 'Shared functions of the FEN24RB event formulas');
