-- The installation's own descriptions, which win over the catalogue's: PL35, the pole the
-- outdoor aggregate offers, in every language; PL50, a pole no aggregate offers, only in
-- Italian (every language falls back to it); L940's lamp is described in the installation's
-- words.
INSERT INTO FOUTCORP (Corpo, "Descrizione italiano", "Descrizione inglese", "Descrizione tedesco",
  "Descrizione francese", "Descrizione spagnolo") VALUES
  ('PL35', 'Palo zincato 3,5 m (fornitura locale)', 'Galvanised pole 3.5 m (supplied locally)',
   'Verzinkter Mast 3,5 m (bauseits)', 'Mât galvanisé 3,5 m (fourniture locale)',
   'Poste galvanizado 3,5 m (suministro local)'),
  ('PL50', 'Palo zincato 5 m (fornitura locale)', '', '', '', '');

INSERT INTO FOUTLAMP (Id, Lampada, Potenza, Flusso, Efficienza, "Temperatura colore", IRC, Durata,
  Attacco, Tipo, Dummy1, Dummy2, Dummy3, Dummy4, LAM_A001, LAM_A002, LAM_A003,
  "Descrizione italiano", "Descrizione inglese", "Descrizione tedesco", "Descrizione francese",
  "Descrizione spagnolo", "Descrizione russo", Cromaticita) VALUES
  (3, 'L940', 24, 3100, 129, 4000, 92, 50000, '', 1, 'LED', '', '', '', '', '', '',
   'LED 24 W 4000 K CRI 90 (installazione)', 'LED 24 W 4000 K CRI 90 (site)', '', '', '', '', '');
