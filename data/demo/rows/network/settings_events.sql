-- The event bindings of the rule-based demo aggregates and their formulas (built-ins and the
-- shared functions of F_SHARED only). FEN24RB keeps all its rules here; OTTICA is bound to
-- F_MISSING, which has no formula row, so its ONLYIF of the aggregate description decides.
-- FEN24ST and FEN24EX keep their attribute rules and (FEN24ST) its photometry tuples in their
-- descriptions: their formulas give their elements codes, lamps and the configured lengths, and
-- FEN24ST's length factors follow its sides. FEN24ST's light source has a formula too: the
-- constraints of its description cannot remember the LED source chosen before a detour through
-- the fluorescent lamp type, so F_ST_SORG repeats them and keeps that source; nor can they
-- keep a colour temperature across a line change, which F_ST_SORG does as well.
INSERT INTO O7_SETS (STS_Utente, STS_Tiposet, STS_Chiave1, STS_Chiave2, STS_Chiave3, STS_SETTING,
                     STS_DESCRIZIONE) VALUES
  ('FEN24RB', 'ON_ATTRIB_ONLYIF', 'KITSOSP', '', '', 'F_KIT_ON', 'Suspension kit only for suspended mounting'),
  ('FEN24RB', 'ON_ATTRIB_ONLYIF', 'GE02', '', '', 'F_SIDE2', 'Second side group with the L topology'),
  ('FEN24RB', 'ON_ATTRIB_ONLYIF', 'GRAMO2', '', '', 'F_SIDE2', 'Second side group with the L topology'),
  ('FEN24RB', 'ON_ATTRIB_ONLYIF', 'OTTICA', '', '', 'F_MISSING', 'Binding without formula'),
  ('FEN24RB', 'ON_ATTRIB_CONSTRAINTS', 'SORG', '', '', 'F_SORG', 'Light sources by lamp type'),
  ('FEN24RB', 'ON_ATTRIB_CONSTRAINTS', 'LUNGH1', '', '', 'F_LUNGH', 'Length range by line'),
  ('FEN24RB', 'ON_ATTRIB_CONSTRAINTS', 'LUNGH2', '', '', 'F_LUNGH2', 'Length range of side 2'),
  ('FEN24EX', 'ON_ATTRIB_CONSTRAINTS', 'LUNGH1', '', '', 'F_EX_LUNGH', 'Length range of the outdoor body'),
  ('FEN24RB', 'ON_ATTRIB_CONSTRAINTS', 'TSORGE', '', '', 'F_TSORGE', 'Colour temperature of the light source'),
  ('FEN24RB', 'ON_ATTRIB_CONSTRAINTS', 'MODINI', '', '', 'F_MODINI', 'Power modules by line'),
  ('FEN24RB', 'ON_ATTRIB_CONSTRAINTS', 'NOTEB', '', '', 'F_NOTEB', 'Default text of the installation notes'),
  ('FEN24RB', 'ON_ATTRIB_CONSTRAINTS', 'NOTEF', '', '', 'F_NOTEF', 'Default text of the closing notes'),
  ('FEN24RB', 'ON_ATTRIB_CONSTRAINTS', 'GEM_1', '', '', 'F_GEM', 'The mounting of group 1 follows the mounting'),
  ('FEN24RB', 'ON_INSERT_ONLYIF', 'BODY', '', '', 'F_BODY_ON', 'The body is always drawn'),
  ('FEN24RB', 'ON_INSERT_DRAW', 'BODY', '', '', 'F_BODY', 'Code, lamp, colour and scale of the body'),
  ('FEN24RB', 'ON_INSERT_ONLYIF', 'SIDE2', '', '', 'F_SIDE2_ON', 'Second side with the L topology'),
  ('FEN24RB', 'ON_INSERT_DRAW', 'SIDE2', '', '', 'F_SIDE2DRAW', 'Second side along -y from the corner'),
  ('FEN24RB', 'ON_INSERT_ONLYIF', 'CAP2', '', '', 'F_BODY_ON', 'The end cap is always drawn'),
  ('FEN24RB', 'ON_INSERT_DRAW', 'CAP2', '', '', 'F_CAP2DRAW', 'End cap at the free end'),
  ('FEN24RB', 'ON_INSERT_ONLYIF', 'JOINT', '', '', 'F_BODY_ON', 'The joint is always placed'),
  ('FEN24RB', 'ON_INSERT_DRAW', 'JOINT', '', '', 'F_JOINTDRAW', 'Joint at the corner'),
  ('FEN24RB', 'ON_INSERT_ONLYIF', 'KIT', '', '', 'F_KIT', 'Suspension kit when chosen'),
  ('FEN24RB', 'ON_INSERT_DRAW', 'KIT', '', '', 'F_KIT_DRAW', 'Code of the suspension kit'),
  ('FEN24RB', 'ON_SOURCE_CALC', 'BODY', '', '', 'F_SRC', 'The modules of side 1; off without a lamp'),
  ('FEN24RB', 'ON_SOURCE_CALC', 'SIDE2', '', '', 'F_SRC2', 'The modules of side 2; off without a lamp'),
  ('FEN24RB', 'ON_SOURCE_CALC', 'ARM', '', '', 'F_SRC_ARM', 'The arm source moves and takes the photometry of its light source'),
  ('FEN24RB', 'ON_INSERT_ONLYIF', 'ARM', '', '', 'F_BODY_ON', 'The arm is always there'),
  ('FEN24RB', 'ON_INSERT_DRAW', 'ARM', '', '', 'F_ARM_DRAW', 'Code and lamp of the arm''s light'),
  ('FEN24RB', 'ON_FOTOM_TUPLE', 'PH_ARM', '', '', 'F_ARM_TUPLE', 'The arm''s curve; its product from its own code and lamp'),
  ('FEN24RB', 'ON_FOTOM_TUPLE', 'PH_ARM830', '', '', 'F_ARM_TUPLE', 'The arm''s curve; its product from its own code and lamp'),
  ('FEN24RB', 'ON_FOTOM_TUPLE', 'PH_ARMT5', '', '', 'F_ARM_TUPLE', 'The arm''s curve; its product from its own code and lamp'),
  ('FEN24RB', 'ON_FOTOM_TUPLE', 'PH_MAIN', '', '', 'F_TUPLE', 'Photometry of the main source'),
  ('FEN24ST', 'ON_ATTRIB_CONSTRAINTS', 'LUNGH1', '', '', 'F_ST_LUNGH', 'Side 1 of a T5 body is as long as its tubes'),
  ('FEN24ST', 'ON_ATTRIB_CONSTRAINTS', 'LUNGH2', '', '', 'F_ST_LUNGH', 'Side 2 of a T5 body is as long as its tubes'),
  ('FEN24ST', 'ON_ATTRIB_CONSTRAINTS', 'LUNGHF', '', '', 'F_ST_LUNGHF', 'The length factor of the photometry follows side 1'),
  ('FEN24ST', 'ON_ATTRIB_CONSTRAINTS', 'LUNGHF2', '', '', 'F_ST_LUNGHF', 'The length factor of the photometry follows side 2'),
  ('FEN24ST', 'ON_ATTRIB_CONSTRAINTS', 'SORG', '', '', 'F_ST_SORG', 'Light sources by lamp type and line; back to LED the LED source chosen last; on another line the colour temperature chosen'),
  ('FEN24ST', 'ON_INSERT_ONLYIF', 'BODY', '', '', 'F_BODY_ON', 'The body is always drawn'),
  ('FEN24ST', 'ON_INSERT_DRAW', 'BODY', '', '', 'F_ST_BODY', 'Code, lamp, colour and length of side 1'),
  ('FEN24ST', 'ON_INSERT_ONLYIF', 'SIDE2', '', '', 'F_ST_SIDE2_ON', 'Second side with the L topology'),
  ('FEN24ST', 'ON_INSERT_DRAW', 'SIDE2', '', '', 'F_ST_SIDE2', 'Code, lamp, colour and length of side 2'),
  ('FEN24ST', 'ON_INSERT_ONLYIF', 'CAP1', '', '', 'F_ST_CAP_ON', 'End caps on closed ends'),
  ('FEN24ST', 'ON_INSERT_DRAW', 'CAP1', '', '', 'F_ST_CAP1', 'End cap at the start of side 1'),
  ('FEN24ST', 'ON_INSERT_ONLYIF', 'CAP2', '', '', 'F_ST_CAP_ON', 'End caps on closed ends'),
  ('FEN24ST', 'ON_INSERT_DRAW', 'CAP2', '', '', 'F_CAP2DRAW', 'End cap at the free end'),
  ('FEN24ST', 'ON_INSERT_ONLYIF', 'KIT', '', '', 'F_KIT', 'Suspension kit when chosen'),
  ('FEN24ST', 'ON_INSERT_DRAW', 'KIT', '', '', 'F_KIT_DRAW', 'Code of the suspension kit'),
  ('FEN24EX', 'ON_INSERT_ONLYIF', 'BODYEX', '', '', 'F_BODY_ON', 'The body is always drawn'),
  ('FEN24EX', 'ON_INSERT_DRAW', 'BODYEX', '', '', 'F_EX_BODY', 'Code, lamp, colour and length of the body'),
  ('FEN24EX', 'ON_INSERT_ONLYIF', 'POLE', '', '', 'F_EX_POLE_ON', 'The pole when chosen'),
  ('FEN24EX', 'ON_INSERT_DRAW', 'POLE', '', '', 'F_EX_POLE', 'Code of the pole'),
  ('FEN24EX', 'ON_SOURCE_CALC', 'BODYEX', '', '', 'F_EX_SRC', 'The modules of the body'),
  ('FEN24EX', 'ON_FOTOM_TUPLE', 'PH_EXT', '', '', 'F_EX_TUPLE', 'Exterior photometry by light source'),
  ('*', 'BV_FORMULA', 'F_KIT_ON', '', '', '(BV_EF "F_LOOP")
(not (FEN_IS MONTAGGIO "INC"))', 'KITSOSP off with recessed mounting; a second pass after a change'),
  ('*', 'BV_FORMULA', 'F_LOOP', '', '', '(if (and (boundp (quote OLD_KITSOSP))
         (not (equal KITSOSP OLD_KITSOSP))
         (not (equal KITSOSP FEN_KIT_PASSED$)))
  (progn (setq FEN_KIT_PASSED$ KITSOSP) (setq GEN_LOOP_ENGINE$ T)))', 'A second generation pass after a kit change'),
  ('*', 'BV_FORMULA', 'F_SIDE2', '', '', '(FEN_SIDE2_ON)', 'On with the L topology'),
  ('*', 'BV_FORMULA', 'F_SORG', '', '', '(setq DESCRIPTION$ (list "LED 3000 K" "LED 4000 K" "LED 4000 K CRI 90" "T5 28 W" "Senza sorgente"))
(if (member SORG (list "L830" "L840" "L940")) (setq FEN_LED_SORG$ SORG))
(cond ((not (FEN_IS_LED)) (setq ON$ (list "T528" "DUMMY") OFF$ (list "L830" "L840" "L940")))
      ((and (FEN_IS SORG "T528") (boundp (quote FEN_LED_SORG$))) (setq ON$ (list FEN_LED_SORG$)))
      (T (setq ON$ (list "L830" "L840" "L940" "DUMMY") OFF$ (list "T528"))))
(BV_EF "F_ERR")
T', 'Sources and their descriptions by lamp type; back to LED from the T5 tube, only the LED source chosen last is offered, so the detour keeps it; FE24 refuses T528'),
  ('*', 'BV_FORMULA', 'F_ERR', '', '', '(cond ((and (FEN_IS LINEA "FE24") (FEN_IS SORG "T528"))
       (setq CONF_ERROR$ "La linea FE24 non ammette la sorgente T528"))
      ((and (FEN_IS SORG "T528")
            (or (< (FEN_MM LUNGH1) 1200) (and (FEN_SIDE2_ON) (< (FEN_MM LUNGH2) 1200))))
       (setq CONF_ERROR$ "Le lampade T5 28 W richiedono lati di almeno 1200 mm")))', 'Configuration errors: FE24 with T528; a side shorter than the 1200 mm module of the T5 28 W tubes'),
  ('*', 'BV_FORMULA', 'F_TSORGE', '', '', '(setq ON$ (if (FEN_IS SORG "L830") (list "3000") (list "4000")))
T', 'The colour temperature of the lamp (LAMPADE "Temperatura colore")'),
  ('*', 'BV_FORMULA', 'F_LUNGH', '', '', '(if (FEN_IS LINEA "FE24")
  (setq MIN$ 900 MAX$ 3600)
  (setq MIN$ (if (FEN_IS SORG "T528") 1200 600) MAX$ 4800))
T', 'Length range by line and source (T5 from the 1200 mm of its 28 W tubes); a length within it stays as typed, lit by the modules that fit'),
  ('*', 'BV_FORMULA', 'F_LUNGH2', '', '', '(setq MIN$ (if (FEN_IS SORG "T528") 1200 600) MAX$ 4800)
T', 'Length range of side 2 (T5 from the 1200 mm of its 28 W tubes); a length within it stays as typed, lit by the modules that fit'),
  ('*', 'BV_FORMULA', 'F_EX_LUNGH', '', '', '(setq MIN$ 600 MAX$ 2400)
T', 'Length range of the outdoor body; a length within it stays as typed, lit by the modules that fit'),
  ('*', 'BV_FORMULA', 'F_MODINI', '', '', '(setq DEFAULT$ (if (FEN_IS_FN24) "12W-600 18W-900 24W-1200" "14W-600 21W-900 28W-1200"))
(BV_EF "F_COMBINE")
T', 'Power modules by line'),
  ('*', 'BV_FORMULA', 'F_COMBINE', '', '', '(setq FEN_MODULES$
  (BV_Combine (atof LUNGH1) 4 1 0
              (list 600 900 1200) (list "12W" "18W" "24W")
              (list 600 900 1200) (list "12W" "18W" "24W") 0))
(setq FEN_MODULE_NOTE$ (BV_TradL 2 520801))', 'Module combinations covering the length'),
  ('*', 'BV_FORMULA', 'F_NOTEB', '', '', '(setq DEFAULT$ (BV_Trad 203895))
T', 'Installation notes'),
  ('*', 'BV_FORMULA', 'F_NOTEF', '', '', '(setq DEFAULT$ (BV_Trad 203915))
T', 'Closing notes'),
  ('*', 'BV_FORMULA', 'F_HELPER', '', '', '(setq FEN_HELPED$ (BV_Trad 520802))
"helper"', 'Called by F_NESTED'),
  ('*', 'BV_FORMULA', 'F_NESTED', '', '', '(BV_EF "F_HELPER")', 'Calls F_HELPER'),
  ('*', 'BV_FORMULA', 'F_BODY_ON', '', '', 'T', 'Always on'),
  ('*', 'BV_FORMULA', 'F_BODY', '', '', '(BV_EF "F_NESTED")
(list (list "CODE" (FEN_BODY_CODE))
      (list "LAMP" (FEN_MODULE_LAMP LUNGH1))
      (list "COLOR" COLORE)
      (list "QTY" 1)
      (list "HOLDER2" 1)
      (list "SCALE" (list (/ (atof LUNGH1) 1200.0) 1 1))
      (list "POSITION" (list (/ (atof LUNGH1) 2.0) 0 0)))', 'Body code, lamp, colour, scale and position: side 1 from the origin along x'),
  ('*', 'BV_FORMULA', 'F_SIDE2_ON', '', '', '(FEN_SIDE2_ON)', 'On with the L topology'),
  ('*', 'BV_FORMULA', 'F_SIDE2DRAW', '', '', '(list (list "CODE" (FEN_CODE LINEA LUNGH2))
      (list "LAMP" (FEN_MODULE_LAMP LUNGH2))
      (list "COLOR" COLORE)
      (list "QTY" 1)
      (list "HOLDER2" 2) (list "ROTATION" (list "Z" 90))
      (list "SCALE" (list (/ (atof LUNGH2) 1200.0) 1 1))
      (list "POSITION" (list (atof LUNGH1) (/ (atof LUNGH2) -2.0) 0)))', 'Code, lamp and colour of the second side, from the end of side 1 along -y'),
  ('*', 'BV_FORMULA', 'F_CAP2DRAW', '', '', '(if (FEN_SIDE2_ON)
  (list (list "POSITION" (list (atof LUNGH1) (- 0 (atof LUNGH2)) 0)) (list "ROTATION" (list "Z" 90)))
  (list (list "POSITION" (list (atof LUNGH1) 0 0)) (list "ROTATION" (list "Z" 180))))', 'End cap at the free end of the last side'),
  ('*', 'BV_FORMULA', 'F_GEM', '', '', '(setq DEFAULT$ MONTAGGIO)
(setq ON$ (list "INC" "SOSP" "PLAF" "APPL" "INPV"))
(setq DESCRIPTION$ ON$)
T', 'The mounting of group 1, described by the name of its picture'),
  ('*', 'BV_FORMULA', 'F_JOINTDRAW', '', '', '(list (list "POSITION" (list (atof LUNGH1) 0 0)))', 'Joint at the corner'),
  ('*', 'BV_FORMULA', 'F_KIT', '', '', '(FEN_IS KITSOSP "KS24")', 'On with the KS24 kit'),
  ('*', 'BV_FORMULA', 'F_KIT_DRAW', '', '', '(list (list "CODE" "KS24") (list "QTY" 1))', 'Kit code'),
  ('*', 'BV_FORMULA', 'F_SRC', '', '', '(FEN_MODULE_SOURCE "BODY" LUNGH1 (if (= SOURCEN$ 1) 1 (- SOURCEN$ 1)) "PH_MAIN" -30 -1)', 'Module k of side 1 at its place along the body (source 1, then sources 3 to 17); off without a lamp'),
  ('*', 'BV_FORMULA', 'F_SRC2', '', '', '(FEN_MODULE_SOURCE "SIDE2" LUNGH2 (- SOURCEN$ 17) "PH_MAIN" -30 -1)', 'Module k of side 2 (sources 18 to 33); off without a lamp'),
  ('*', 'BV_FORMULA', 'F_ST_LUNGHF', '', '', '(setq DEFAULT$
  (strcat "K" (FEN_PAD (* 50 (fix (/ (max 600 (min 4800 (FEN_MM (if (equal ATTRIB$ "LUNGHF") LUNGH1 LUNGH2))))
                                     50.0))))))
(setq ON$ (list DEFAULT$))
T', 'The largest 50 mm step not above the side''s length, the key of its length factor: the light it scales to never outgrows the body (8 ft, 2438 mm, gives K2400)'),
  ('*', 'BV_FORMULA', 'F_ST_LUNGH', '', '', '(if (FEN_IS SORG "T528")
  (progn
    (setq MIN$ 1200 MAX$ 1200)
    (if (not (= (FEN_MM VALUE$) 1200))
      (setq CONF_ERROR$ "Con le lampade T5 28 W i lati sono lunghi 1200 mm")))
  (setq MIN$ 600 MAX$ 4800))
T', 'A side scaled by its length factor cannot stretch a fluorescent tube: with T5 the entry admits only the 1200 mm its T5 product is measured at, and another side kept from before is a configuration error; LED sides keep the declared range'),
  ('*', 'BV_FORMULA', 'F_ST_SORG', '', '', '(setq FEN_ST_LEDS$ (if (FEN_IS_FN24) (list "L830" "L840" "L940") (list "L830" "L840")))
(if (member SORG FEN_ST_LEDS$) (setq FEN_ST_LED_SORG$ SORG))
(defun FEN_ST_KELVIN (source) (if (FEN_IS source "L830") 3000 4000))
(setq FEN_ST_KEPT$ (cond ((member SORG (list "L830" "L840" "L940")) SORG)
                         ((and (FEN_IS SORG "T528") (boundp (quote FEN_ST_LED_SORG$))) FEN_ST_LED_SORG$)))
(cond ((not (FEN_IS_LED)) (setq ON$ (list "T528")))
      ((member FEN_ST_KEPT$ FEN_ST_LEDS$)
       (setq ON$ (if (FEN_IS SORG "T528") (list FEN_ST_KEPT$) FEN_ST_LEDS$)))
      (T (setq ON$ nil)
         (if FEN_ST_KEPT$
           (foreach S FEN_ST_LEDS$
             (if (= (FEN_ST_KELVIN S) (FEN_ST_KELVIN FEN_ST_KEPT$)) (setq ON$ (cons S ON$)))))
         (if (not ON$) (setq ON$ FEN_ST_LEDS$))))
T', 'The source constraints of FEN24ST.lds (L940 only on FN24, T528 only with FL); back to LED from T5 the LED source chosen last; an LED source the line lacks gives way to the line''s one of its colour temperature (TSORGE), else to its first'),
  ('*', 'BV_FORMULA', 'F_ST_BODY', '', '', '(list (list "CODE" (FEN_BODY_CODE))
      (list "LAMP" SORG)
      (list "COLOR" COLORE)
      (list "QTY" 1)
      (list "HOLDER2" 1)
      (list "SCALE" (list (/ (atof LUNGH1) 1200.0) 1 1))
      (list "POSITION" (list (/ (atof LUNGH1) 2.0) 0 0)))', 'Side 1 from the origin along x'),
  ('*', 'BV_FORMULA', 'F_ST_SIDE2_ON', '', '', '(and (FEN_SIDE2_ON) (member LINEA (list "FN24" "FE24")))', 'On with the L topology'),
  ('*', 'BV_FORMULA', 'F_ST_SIDE2', '', '', '(list (list "CODE" (FEN_CODE LINEA LUNGH2))
      (list "LAMP" SORG)
      (list "COLOR" COLORE)
      (list "QTY" 1)
      (list "HOLDER2" 2) (list "ROTATION" (list "Z" 90))
      (list "SCALE" (list (/ (atof LUNGH2) 1200.0) 1 1))
      (list "POSITION" (list (atof LUNGH1) (/ (atof LUNGH2) -2.0) 0)))', 'Side 2 from the end of side 1 along -y'),
  ('*', 'BV_FORMULA', 'F_ST_CAP_ON', '', '', '(or (FEN_IS TESTA1 "TAPPO") (FEN_IS LINEA "FE24") (FEN_IS TIPOLAMP "FL")
    (FEN_IS OTTICA "DARK") (FEN_IS MONTAGGIO "PLAF"))', 'Caps on a closed end, on FE24, with fluorescent lamps, the dark light optic or ceiling mounting'),
  ('*', 'BV_FORMULA', 'F_ST_CAP1', '', '', '(list (list "POSITION" (list 0 0 0)))', 'End cap at the start of side 1'),
  ('*', 'BV_FORMULA', 'F_EX_BODY', '', '', '(list (list "CODE" (FEN_CODE (if (FEN_IS LINEA "FY24") "FE24X" "FN24X") LUNGH1))
      (list "LAMP" (FEN_EX_LAMP LUNGH1))
      (list "COLOR" COLORE)
      (list "QTY" 1)
      (list "HOLDER2" 1)
      (list "SCALE" (list (/ (atof LUNGH1) 1200.0) 1 1)))', 'The in-ground body of its line (FX24: FN24X, FY24: FE24X) centred on the insertion point'),
  ('*', 'BV_FORMULA', 'F_EX_POLE_ON', '', '', '(FEN_IS PALO "PL35")', 'On with the PL35 pole'),
  ('*', 'BV_FORMULA', 'F_EX_POLE', '', '', '(list (list "CODE" PALO) (list "QTY" 1))', 'Code of the pole'),
  ('*', 'BV_FORMULA', 'F_EX_SRC', '', '', '(FEN_MODULE_SOURCE "BODYEX" LUNGH1 SOURCEN$ "PH_EXT" 0 1)', 'Module k of the body (source k, 1 to 8), shining upwards from the glass at ground level'),
  ('*', 'BV_FORMULA', 'F_EX_TUPLE', '', '', '(if (FEN_IS SORG "L840")
  (list 1 "FN24EXT" 1.0 0.0 0.0)
  (list 2 "FN24E840" 0.95 0.0 0.0))', 'The PH_EXT row of the light source: index, file and factors'),
  ('*', 'BV_FORMULA', 'F_ARM_DRAW', '', '', '(list (list "CODE" (strcat LINEA ".ARM" (FEN_SUFFIX)))
      (list "LAMP" (FEN_LAMP_OF 300))
      (list "COLOR" COLORE)
      (list "QTY" 1)
      (list "HOLDER2" 1))', 'The arm carries one 300 mm board (or T5 tube) of the body''s light source'),
  ('*', 'BV_FORMULA', 'F_ARM_TUPLE', '', '', '(if (equal SOURCE$ "ARM")
  (cond ((FEN_IS SORG "T528") (list 1 "FN24IR840" 1.0 0.0 0.0))
        ((FEN_IS SORG "L830") (list 1 "FN24O830" 1.0 0.0 0.0))
        (T (list 1 "FN24O840" 1.0 0.0 0.0))))', 'The arm''s curve: its light source''s, on the arm''s own source only (the others keep their own photometry''s row); the formula runs because each arm photometry has one row of any line with that curve'),
  ('*', 'BV_FORMULA', 'F_SRC_ARM', '', '', '(list "ARM" 40 0 -25 0 0 -1
      (cond ((FEN_IS SORG "T528") "PH_ARMT5") ((FEN_IS SORG "L830") "PH_ARM830") (T "PH_ARM")))', 'Arm source moved; its photometry is its light source''s: PH_ARMT5 with the T5 tube, PH_ARM830 with 3000 K, PH_ARM otherwise'),
  ('*', 'BV_FORMULA', 'F_TUPLE', '', '', '(cond ((FEN_IS SORG "T528") (list 5 "FN24IR840" 1.0 0.0 0.0))
      ((FEN_IS OTTICA "DARK") (list 4 "FN24D840" 0.85 30.0 0.0))
      ((FEN_IS OTTICA "NESSUNA") (list 6 "FN24UD840" 1.0 0.0 0.0))
      ((FEN_IS SORG "L830") (list 2 "FN24O830" 1.0 0.0 0.0))
      ((FEN_IS SORG "L940") (list 3 "FN24O840" 0.98 0.0 0.0))
      (T (list 1 "FN24O840" 1.0 0.0 0.0)))', 'The PH_MAIN row of the optic and the source: index, file and factors');
