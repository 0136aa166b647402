-- The event bindings of the rule-based demo aggregate FEN24RB and their formulas (built-ins
-- and the shared functions of F_INIT only). OTTICA is bound to F_MISSING, which has no formula
-- row, so its ONLYIF of the aggregate description decides.
INSERT INTO O7_SETS (STS_Utente, STS_Tiposet, STS_Chiave1, STS_Chiave2, STS_Chiave3, STS_SETTING,
                     STS_DESCRIZIONE) VALUES
  ('FEN24RB', 'ON_ATTRIB_ONLYIF', 'KITSOSP', '', '', 'F_KIT_ON', 'Suspension kit only for suspended mounting'),
  ('FEN24RB', 'ON_ATTRIB_ONLYIF', 'GE02', '', '', 'F_SIDE2', 'Second side group with the L topology'),
  ('FEN24RB', 'ON_ATTRIB_ONLYIF', 'GRAMO2', '', '', 'F_SIDE2', 'Second side group with the L topology'),
  ('FEN24RB', 'ON_ATTRIB_ONLYIF', 'OTTICA', '', '', 'F_MISSING', 'Binding without formula'),
  ('FEN24RB', 'ON_ATTRIB_CONSTRAINTS', 'SORG', '', '', 'F_SORG', 'Light sources by lamp type'),
  ('FEN24RB', 'ON_ATTRIB_CONSTRAINTS', 'LUNGH1', '', '', 'F_LUNGH', 'Length range by line'),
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
  ('FEN24RB', 'ON_SOURCE_CALC', 'BODY', '', '', 'F_SRC', 'The body source is off without a lamp'),
  ('FEN24RB', 'ON_SOURCE_CALC', 'ARM', '', '', 'F_SRC_ARM', 'The arm source moves and takes PH_ARM'),
  ('FEN24RB', 'ON_FOTOM_TUPLE', 'PH_MAIN', '', '', 'F_TUPLE', 'Photometry of the main source'),
  ('*', 'BV_FORMULA', 'F_KIT_ON', '', '', '(BV_EF "F_LOOP")
(not (FEN_IS MONTAGGIO "INC"))', 'KITSOSP off with recessed mounting; a second pass after a change'),
  ('*', 'BV_FORMULA', 'F_LOOP', '', '', '(if (and (boundp (quote OLD_KITSOSP))
         (not (equal KITSOSP OLD_KITSOSP))
         (not (equal KITSOSP FEN_KIT_PASSED$)))
  (progn (setq FEN_KIT_PASSED$ KITSOSP) (setq GEN_LOOP_ENGINE$ T)))', 'A second generation pass after a kit change'),
  ('*', 'BV_FORMULA', 'F_SIDE2', '', '', '(FEN_SIDE2_ON)', 'On with the L topology'),
  ('*', 'BV_FORMULA', 'F_SORG', '', '', '(setq DESCRIPTION$ (list "LED 3000 K" "LED 4000 K" "LED 4000 K CRI 90" "T5 28 W" "Senza sorgente"))
(if (FEN_IS_LED)
  (setq ON$ (list "L830" "L840" "L940" "DUMMY") OFF$ (list "T528"))
  (setq ON$ (list "T528" "DUMMY") OFF$ (list "L830" "L840" "L940")))
(BV_EF "F_ERR")
T', 'Sources and their descriptions by lamp type; FE24 refuses T528'),
  ('*', 'BV_FORMULA', 'F_ERR', '', '', '(if (and (FEN_IS LINEA "FE24") (FEN_IS SORG "T528"))
  (setq CONF_ERROR$ "La linea FE24 non ammette la sorgente T528"))', 'Configuration error of FE24 with T528'),
  ('*', 'BV_FORMULA', 'F_TSORGE', '', '', '(setq ON$ (if (FEN_IS SORG "L830") (list "3000") (list "4000")))
T', 'The colour temperature of the lamp (LAMPADE "Temperatura colore")'),
  ('*', 'BV_FORMULA', 'F_LUNGH', '', '', '(if (FEN_IS LINEA "FE24")
  (setq MIN$ 900 MAX$ 3600)
  (setq MIN$ 600 MAX$ 4800))
T', 'Length range by line'),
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
      (list "LAMP" SORG)
      (list "COLOR" COLORE)
      (list "QTY" 1)
      (list "HOLDER2" 1)
      (list "SCALE" (list (/ (atof LUNGH1) 1200.0) 1 1))
      (list "POSITION" (list (/ (atof LUNGH1) 2.0) 0 0)))', 'Body code, lamp, colour, scale and position: side 1 from the origin along x'),
  ('*', 'BV_FORMULA', 'F_SIDE2_ON', '', '', '(FEN_SIDE2_ON)', 'On with the L topology'),
  ('*', 'BV_FORMULA', 'F_SIDE2DRAW', '', '', '(list (list "HOLDER2" 2) (list "ROTATION" (list "Z" 90))
      (list "SCALE" (list (/ (atof LUNGH2) 1200.0) 1 1))
      (list "POSITION" (list (atof LUNGH1) (/ (atof LUNGH2) -2.0) 0)))', 'Second side from the end of side 1 along -y'),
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
  ('*', 'BV_FORMULA', 'F_SRC', '', '', '(not (FEN_IS SORG "DUMMY"))', 'Off without a lamp'),
  ('*', 'BV_FORMULA', 'F_SRC_ARM', '', '', '(list "ARM" 40 0 -25 0 0 -1 "PH_ARM")', 'Arm source moved, photometry PH_ARM'),
  ('*', 'BV_FORMULA', 'F_TUPLE', '', '', '(cond ((FEN_IS SORG "T528") (list 5 "FN24IR840" 1.0 0.0 0.0))
      ((FEN_IS OTTICA "DARK") (list 4 "FN24D840" 0.85 30.0 0.0))
      ((FEN_IS OTTICA "NESSUNA") (list 6 "FN24UD840" 1.0 0.0 0.0))
      ((FEN_IS SORG "L830") (list 2 "FN24O830" 1.0 0.0 0.0))
      ((FEN_IS SORG "L940") (list 3 "FN24O840" 0.98 0.0 0.0))
      (T (list 1 "FN24O840" 1.0 0.0 0.0)))', 'The PH_MAIN row of the optic and the source: index, file and factors');
