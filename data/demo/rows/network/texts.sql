-- Program texts (O7_TRAD): Testi0 Italian, Testi1 English, Testi2 German, Testi3 French,
-- Testi4 Spanish; Testi5 (American English) stays empty and falls back to Testi1.
-- At most 255 characters each (see the schema). A missing id shows as "x" + id.

-- Messages and dialogs of the application frame
INSERT INTO O7_TRAD (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (508, 'Messaggio', 'Message', 'Meldung', 'Message', 'Mensaje', ''),
  (621, 'Chiudere altri programmi e riprovare.', 'Close other programs and try again.', 'Schließen Sie andere Programme und versuchen Sie es erneut.', 'Fermez d''autres programmes et réessayez.', 'Cierre otros programas y vuelva a intentarlo.', ''),
  (628, 'La modifica avrà effetto al prossimo avvio del programma.', 'The change takes effect the next time the program starts.', 'Die Änderung wird beim nächsten Programmstart wirksam.', 'La modification prendra effet au prochain démarrage du programme.', 'El cambio tendrá efecto la próxima vez que se inicie el programa.', ''),
  (640, 'Valore fuori dai limiti:', 'Value out of range:', 'Wert außerhalb des Bereichs:', 'Valeur hors limites :', 'Valor fuera de rango:', ''),
  (703, 'Impossibile leggere la configurazione dell''installazione.', 'The installation''s configuration could not be read.', 'Die Konfiguration der Installation konnte nicht gelesen werden.', 'Impossible de lire la configuration de l''installation.', 'No se pudo leer la configuración de la instalación.', ''),
  (711, 'Memoria insufficiente.', 'Not enough memory.', 'Nicht genügend Arbeitsspeicher.', 'Mémoire insuffisante.', 'Memoria insuficiente.', ''),
  (9148, 'Attendere prego...', 'Please wait...', 'Bitte warten...', 'Veuillez patienter...', 'Espere, por favor...', ''),
  (9425, 'Impossibile salvare il file di configurazione.', 'The configuration file could not be saved.', 'Die Konfigurationsdatei konnte nicht gespeichert werden.', 'Impossible d''enregistrer le fichier de configuration.', 'No se pudo guardar el archivo de configuración.', ''),
  (9531, 'Numero di angolo richiesto fuori dai limiti.', 'Requested angle number out of range.', 'Angeforderte Winkelnummer außerhalb des Bereichs.', 'Numéro d''angle demandé hors limites.', 'Número de ángulo solicitado fuera de rango.', ''),
  (15200, 'Il codice di configurazione non è presente nella tabella delle configurazioni.', 'The configuration code is not in the configuration table.', 'Der Konfigurationscode fehlt in der Konfigurationstabelle.', 'Le code de configuration ne figure pas dans la table des configurations.', 'El código de configuración no está en la tabla de configuraciones.', ''),
  (15201, 'Impossibile avviare il catalogo. Il programma verrà chiuso.', 'The catalogue could not be started. The program will close.', 'Der Katalog konnte nicht gestartet werden. Das Programm wird beendet.', 'Impossible de démarrer le catalogue. Le programme va se fermer.', 'No se pudo iniciar el catálogo. El programa se cerrará.', ''),
  (15228, 'accesso negato', 'access denied', 'Zugriff verweigert', 'accès refusé', 'acceso denegado', ''),
  (204143, 'È disponibile una nuova versione. Scaricare il programma di installazione?', 'A new version is available. Download the setup program?', 'Eine neue Version ist verfügbar. Setup-Programm herunterladen?', 'Une nouvelle version est disponible. Télécharger le programme d''installation ?', 'Hay una nueva versión disponible. ¿Descargar el programa de instalación?', '');

-- Short month names, January to December (short month m = 949 + m)
INSERT INTO O7_TRAD (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (950, 'gen', 'Jan', 'Jan', 'janv.', 'ene', ''),
  (951, 'feb', 'Feb', 'Feb', 'févr.', 'feb', ''),
  (952, 'mar', 'Mar', 'Mär', 'mars', 'mar', ''),
  (953, 'apr', 'Apr', 'Apr', 'avr.', 'abr', ''),
  (954, 'mag', 'May', 'Mai', 'mai', 'may', ''),
  (955, 'giu', 'Jun', 'Jun', 'juin', 'jun', ''),
  (956, 'lug', 'Jul', 'Jul', 'juil.', 'jul', ''),
  (957, 'ago', 'Aug', 'Aug', 'août', 'ago', ''),
  (958, 'set', 'Sep', 'Sep', 'sept.', 'sep', ''),
  (959, 'ott', 'Oct', 'Okt', 'oct.', 'oct', ''),
  (960, 'nov', 'Nov', 'Nov', 'nov.', 'nov', ''),
  (961, 'dic', 'Dec', 'Dez', 'déc.', 'dic', '');

-- Long month names, January to December (long month m = 961 + m)
INSERT INTO O7_TRAD (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (962, 'gennaio', 'January', 'Januar', 'janvier', 'enero', ''),
  (963, 'febbraio', 'February', 'Februar', 'février', 'febrero', ''),
  (964, 'marzo', 'March', 'März', 'mars', 'marzo', ''),
  (965, 'aprile', 'April', 'April', 'avril', 'abril', ''),
  (966, 'maggio', 'May', 'Mai', 'mai', 'mayo', ''),
  (967, 'giugno', 'June', 'Juni', 'juin', 'junio', ''),
  (968, 'luglio', 'July', 'Juli', 'juillet', 'julio', ''),
  (969, 'agosto', 'August', 'August', 'août', 'agosto', ''),
  (970, 'settembre', 'September', 'September', 'septembre', 'septiembre', ''),
  (971, 'ottobre', 'October', 'Oktober', 'octobre', 'octubre', ''),
  (972, 'novembre', 'November', 'November', 'novembre', 'noviembre', ''),
  (973, 'dicembre', 'December', 'Dezember', 'décembre', 'diciembre', '');

-- Short day names, Sunday to Saturday (short day d = 973 + d, day 1 Sunday)
INSERT INTO O7_TRAD (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (974, 'dom', 'Sun', 'So', 'dim.', 'dom', ''),
  (975, 'lun', 'Mon', 'Mo', 'lun.', 'lun', ''),
  (976, 'mar', 'Tue', 'Di', 'mar.', 'mar', ''),
  (977, 'mer', 'Wed', 'Mi', 'mer.', 'mié', ''),
  (978, 'gio', 'Thu', 'Do', 'jeu.', 'jue', ''),
  (979, 'ven', 'Fri', 'Fr', 'ven.', 'vie', ''),
  (980, 'sab', 'Sat', 'Sa', 'sam.', 'sáb', '');

-- Long day names, Sunday to Saturday (long day d = 980 + d, day 1 Sunday)
INSERT INTO O7_TRAD (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (981, 'domenica', 'Sunday', 'Sonntag', 'dimanche', 'domingo', ''),
  (982, 'lunedì', 'Monday', 'Montag', 'lundi', 'lunes', ''),
  (983, 'martedì', 'Tuesday', 'Dienstag', 'mardi', 'martes', ''),
  (984, 'mercoledì', 'Wednesday', 'Mittwoch', 'mercredi', 'miércoles', ''),
  (985, 'giovedì', 'Thursday', 'Donnerstag', 'jeudi', 'jueves', ''),
  (986, 'venerdì', 'Friday', 'Freitag', 'vendredi', 'viernes', ''),
  (987, 'sabato', 'Saturday', 'Samstag', 'samedi', 'sábado', '');

-- Configuration model: value list, descriptions, refused values
INSERT INTO O7_TRAD (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (2000, 'Lampada', 'Lamp', 'Leuchtmittel', 'Lampe', 'Lámpara', ''),
  (2005, 'Descrizione', 'Description', 'Beschreibung', 'Description', 'Descripción', ''),
  (2011, 'Descrizione tecnica', 'Technical description', 'Technische Beschreibung', 'Description technique', 'Descripción técnica', ''),
  (7865, 'Temperatura di colore (K)', 'Colour temperature (K)', 'Farbtemperatur (K)', 'Température de couleur (K)', 'Temperatura de color (K)', ''),
  (10011, 'non ammesso con', 'not allowed with', 'nicht zulässig mit', 'non autorisé avec', 'no permitido con', ''),
  (16051, 'Flusso (lm)', 'Flux (lm)', 'Lichtstrom (lm)', 'Flux (lm)', 'Flujo (lm)', ''),
  (70204, 'Valore', 'Value', 'Wert', 'Valeur', 'Valor', ''),
  (70236, 'Potenza (W)', 'Power (W)', 'Leistung (W)', 'Puissance (W)', 'Potencia (W)', ''),
  (70238, 'Temp. colore (K)', 'Colour temp. (K)', 'Farbtemp. (K)', 'Temp. couleur (K)', 'Temp. color (K)', ''),
  (200875, 'Codice', 'Code', 'Code', 'Code', 'Código', ''),
  (204673, 'Testo prodotto', 'Product text', 'Produkttext', 'Texte produit', 'Texto del producto', ''),
  (204091, 'N. tratti High Contrast lato 1', 'No. of High Contrast sections, side 1', 'Anzahl High-Contrast-Abschnitte, Seite 1', 'Nb de tronçons High Contrast, côté 1', 'N.º de tramos High Contrast, lado 1', ''),
  (204092, 'N. tratti High Contrast lato 2', 'No. of High Contrast sections, side 2', 'Anzahl High-Contrast-Abschnitte, Seite 2', 'Nb de tronçons High Contrast, côté 2', 'N.º de tramos High Contrast, lado 2', ''),
  (204093, 'N. tratti High Contrast lato 3', 'No. of High Contrast sections, side 3', 'Anzahl High-Contrast-Abschnitte, Seite 3', 'Nb de tronçons High Contrast, côté 3', 'N.º de tramos High Contrast, lado 3', ''),
  (204094, 'N. tratti High Contrast lato 4', 'No. of High Contrast sections, side 4', 'Anzahl High-Contrast-Abschnitte, Seite 4', 'Nb de tronçons High Contrast, côté 4', 'N.º de tramos High Contrast, lado 4', '');

-- Stored values NESSUNO and NESSUNA are shown as these texts and read back from them, so the
-- two must differ in every language
INSERT INTO O7_TRAD (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (70012, 'Nessuno', 'None', 'Keiner', 'Aucun', 'Ninguno', ''),
  (70013, 'Nessuna', 'Without', 'Keine', 'Aucune', 'Ninguna', '');

-- Attribute tree icons and value images (hints)
INSERT INTO O7_TRAD (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (2001, 'Colore', 'Colour', 'Farbe', 'Couleur', 'Color', ''),
  (3025, 'Sorgente luminosa', 'Light source', 'Lichtquelle', 'Source lumineuse', 'Fuente de luz', ''),
  (70001, 'Catalogo', 'Catalogue', 'Katalog', 'Catalogue', 'Catálogo', ''),
  (70002, 'Prodotto configurabile', 'Configurable product', 'Konfigurierbares Produkt', 'Produit configurable', 'Producto configurable', ''),
  (70003, 'Articolo a listino', 'Price-list item', 'Preislistenartikel', 'Article du tarif', 'Artículo de tarifa', ''),
  (70005, 'Struttura', 'Structure', 'Struktur', 'Structure', 'Estructura', ''),
  (70007, 'Altro', 'Other', 'Sonstiges', 'Autre', 'Otro', ''),
  (70008, 'Valore non selezionato', 'Value not selected', 'Wert nicht ausgewählt', 'Valeur non sélectionnée', 'Valor no seleccionado', ''),
  (70009, 'Valore selezionato', 'Value selected', 'Wert ausgewählt', 'Valeur sélectionnée', 'Valor seleccionado', ''),
  (70010, 'non valido', 'not valid', 'ungültig', 'non valide', 'no válido', '');

-- Catalogue tree captions that mark the insertion kind (compared with tree captions exactly:
-- keep them distinct). Raised insertion
INSERT INTO O7_TRAD (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (70399, 'Sospensione', 'Suspended', 'Pendelmontage', 'Suspension', 'Suspensión', ''),
  (70400, 'Plafone', 'Surface-mounted ceiling', 'Deckenaufbau', 'Plafonnier', 'Plafón', ''),
  (70401, 'Applique a parete', 'Wall-mounted', 'Wandaufbau', 'Applique murale', 'Aplique de pared', ''),
  (70402, 'Incasso a soffitto', 'Ceiling recessed', 'Deckeneinbau', 'Encastré au plafond', 'Empotrado en techo', ''),
  (70405, 'Binario elettrificato', 'Track', 'Stromschiene', 'Rail électrifié', 'Carril electrificado', ''),
  (70406, 'Incasso a parete', 'Wall recessed', 'Wandeinbau', 'Encastré au mur', 'Empotrado en pared', ''),
  (90755, 'Installazione a soffitto', 'Ceiling installation', 'Deckeninstallation', 'Installation au plafond', 'Instalación en techo', ''),
  (90762, 'Installazione a parete', 'Wall installation', 'Wandinstallation', 'Installation murale', 'Instalación en pared', ''),
  (90763, 'Installazione su binario', 'Track installation', 'Schieneninstallation', 'Installation sur rail', 'Instalación en carril', '');

-- Ground insertion
INSERT INTO O7_TRAD (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (70482, 'Incasso a terra', 'Ground recessed', 'Bodeneinbau', 'Encastré au sol', 'Empotrado en suelo', ''),
  (70491, 'Paletti', 'Bollards', 'Pollerleuchten', 'Bornes', 'Balizas', ''),
  (70496, 'Pali', 'Poles', 'Mastleuchten', 'Mâts', 'Postes', ''),
  (70502, 'Proiettori da terra', 'Ground floodlights', 'Bodenstrahler', 'Projecteurs au sol', 'Proyectores de suelo', ''),
  (90787, 'Installazione a terra', 'Ground installation', 'Bodeninstallation', 'Installation au sol', 'Instalación en suelo', ''),
  (90788, 'Installazione su palo', 'Pole installation', 'Mastinstallation', 'Installation sur mât', 'Instalación en poste', '');

-- Marker lines of the descriptions: compared with whole report lines and searched inside
-- DIALux descriptions, so short single phrases without ":" or "..."
INSERT INTO O7_TRAD (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (203893, 'Note generali', 'General notes', 'Allgemeine Hinweise', 'Notes générales', 'Notas generales', ''),
  (203895, 'Note di installazione', 'Installation notes', 'Installationshinweise', 'Notes d''installation', 'Notas de instalación', ''),
  (203915, 'Fine note', 'End of notes', 'Ende der Hinweise', 'Fin des notes', 'Fin de las notas', ''),
  (204285, 'Note di montaggio', 'Mounting notes', 'Montagehinweise', 'Notes de montage', 'Notas de montaje', '');

-- Main window: menus
INSERT INTO O7_TRAD (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (91036, 'File', 'File', 'Datei', 'Fichier', 'Archivo', ''),
  (204020, 'Apri...', 'Open...', 'Öffnen...', 'Ouvrir...', 'Abrir...', ''),
  (204021, 'Salva...', 'Save...', 'Speichern...', 'Enregistrer...', 'Guardar...', ''),
  (4178, 'Esci', 'Exit', 'Beenden', 'Quitter', 'Salir', ''),
  (4130, 'Strumenti', 'Tools', 'Extras', 'Outils', 'Herramientas', ''),
  (2810, 'Aiuto', 'Help', 'Hilfe', 'Aide', 'Ayuda', ''),
  (204017, 'Invia un commento', 'Feedback', 'Feedback senden', 'Envoyer un commentaire', 'Enviar comentarios', ''),
  (204018, 'Contatti', 'Contacts', 'Kontakt', 'Contacts', 'Contactos', ''),
  (204031, 'Salva file DIALux', 'Save DIALux file', 'DIALux-Datei speichern', 'Enregistrer le fichier DIALux', 'Guardar archivo DIALux', ''),
  (204032, 'Usa in DIALux', 'Use in DIALux', 'In DIALux verwenden', 'Utiliser dans DIALux', 'Usar en DIALux', ''),
  (204033, 'Configuratore web', 'Web configurator', 'Web-Konfigurator', 'Configurateur web', 'Configurador web', ''),
  (204208, 'Schede di istruzione', 'Instruction sheets', 'Montageanleitungen', 'Notices de montage', 'Hojas de instrucciones', ''),
  (204209, 'Scarica le schede di istruzione', 'Download instruction sheets', 'Montageanleitungen herunterladen', 'Télécharger les notices de montage', 'Descargar hojas de instrucciones', ''),
  (204328, 'Esporta elenco codici per Sorbe (CSV)', 'Export code list for Sorbe (CSV)', 'Codeliste für Sorbe exportieren (CSV)', 'Exporter la liste des codes pour Sorbe (CSV)', 'Exportar lista de códigos para Sorbe (CSV)', ''),
  (28212, 'Lingua', 'Language', 'Sprache', 'Langue', 'Idioma', ''),
  (28202, 'Italiano', 'Italian', 'Italienisch', 'Italien', 'Italiano', ''),
  (28203, 'Inglese', 'English', 'Englisch', 'Anglais', 'Inglés', ''),
  (28204, 'Francese', 'French', 'Französisch', 'Français', 'Francés', ''),
  (28205, 'Tedesco', 'German', 'Deutsch', 'Allemand', 'Alemán', ''),
  (28206, 'Spagnolo', 'Spanish', 'Spanisch', 'Espagnol', 'Español', ''),
  (204325, 'Unità di misura', 'Unit of measure', 'Maßeinheit', 'Unité de mesure', 'Unidad de medida', ''),
  (204326, 'Metrico', 'Metric', 'Metrisch', 'Métrique', 'Métrico', ''),
  (204327, 'Imperiale', 'Imperial', 'Angloamerikanisch', 'Impérial', 'Imperial', '');

-- Main window: panels, labels, buttons and hints
INSERT INTO O7_TRAD (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (800, 'Zelvoro Fendrel', 'Zelvoro Fendrel', 'Zelvoro Fendrel', 'Zelvoro Fendrel', 'Zelvoro Fendrel', ''),
  (90730, 'Configuratore', 'Configurator', 'Konfigurator', 'Configurateur', 'Configurador', ''),
  (70136, 'Montaggio', 'Mounting', 'Montageart', 'Montage', 'Montaje', ''),
  (70137, 'Attributi', 'Attributes', 'Merkmale', 'Attributs', 'Atributos', ''),
  (70138, 'Valori disponibili', 'Available values', 'Verfügbare Werte', 'Valeurs disponibles', 'Valores disponibles', ''),
  (70139, 'Foto', 'Photo', 'Foto', 'Photo', 'Foto', ''),
  (70140, 'Disegno', 'Drawing', 'Zeichnung', 'Dessin', 'Dibujo', ''),
  (70141, 'Vista 3D', '3D view', '3D-Ansicht', 'Vue 3D', 'Vista 3D', ''),
  (70143, 'Informazioni', 'Information', 'Informationen', 'Informations', 'Información', ''),
  (70145, 'Orienta la sorgente luminosa', 'Aim the light source', 'Lichtquelle ausrichten', 'Orienter la source lumineuse', 'Orientar la fuente de luz', ''),
  (70146, 'Punti di inserimento', 'Insertion points', 'Einfügepunkte', 'Points d''insertion', 'Puntos de inserción', ''),
  (3790, 'Sorgenti', 'Sources', 'Lichtquellen', 'Sources', 'Fuentes', ''),
  (3826, 'Espandi tutti gli attributi', 'Expand all attributes', 'Alle Merkmale aufklappen', 'Développer tous les attributs', 'Expandir todos los atributos', ''),
  (3840, 'Ridisegna', 'Redraw', 'Neu zeichnen', 'Redessiner', 'Redibujar', ''),
  (3862, 'Agganci', 'Hooks', 'Anschlusspunkte', 'Accroches', 'Enganches', ''),
  (91201, 'Nuova configurazione', 'New configuration', 'Neue Konfiguration', 'Nouvelle configuration', 'Nueva configuración', ''),
  (91217, 'Anteprima', 'Preview', 'Vorschau', 'Aperçu', 'Vista previa', ''),
  (12104, 'Sorgente', 'Source', 'Lichtquelle', 'Source', 'Fuente', ''),
  (15102, 'Cerca per codice o nome prodotto', 'Search by code or product name', 'Nach Code oder Produktname suchen', 'Rechercher par code ou nom de produit', 'Buscar por código o nombre de producto', ''),
  (15110, 'Codice', 'Code', 'Code', 'Code', 'Código', ''),
  (80506, 'Nome prodotto', 'Product name', 'Produktname', 'Nom du produit', 'Nombre del producto', ''),
  (204014, 'Inserire il valore e premere Invio', 'Enter the value and press Enter', 'Wert eingeben und Eingabetaste drücken', 'Saisissez la valeur et appuyez sur Entrée', 'Introduzca el valor y pulse Intro', ''),
  (204120, 'Nessun modulo di alimentazione iniziale selezionato.', 'No initial power module selected.', 'Kein Anfangs-Einspeisemodul ausgewählt.', 'Aucun module d''alimentation initial sélectionné.', 'No se ha seleccionado ningún módulo de alimentación inicial.', ''),
  (204121, 'Nessun modulo di alimentazione intermedio selezionato.', 'No intermediate power module selected.', 'Kein Zwischen-Einspeisemodul ausgewählt.', 'Aucun module d''alimentation intermédiaire sélectionné.', 'No se ha seleccionado ningún módulo de alimentación intermedio.', ''),
  (204630, 'Con questo montaggio ogni lato non deve superare la lunghezza massima indicata nell''immagine.', 'With this mounting no side may exceed the maximum length shown in the picture.', 'Bei dieser Montage darf keine Seite die im Bild angegebene Höchstlänge überschreiten.', 'Avec ce montage, aucun côté ne doit dépasser la longueur maximale indiquée sur l''image.', 'Con este montaje ningún lado debe superar la longitud máxima indicada en la imagen.', '');

-- Main window: the words of its own messages (the reason an opened configuration file could
-- not be read, the DIALux commands' status line)
INSERT INTO O7_TRAD (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (961050, 'riga', 'line', 'Zeile', 'ligne', 'línea', ''),
  (961051, 'colonna', 'column', 'Spalte', 'colonne', 'columna', ''),
  (961052, 'File DIALux scritto:', 'DIALux file written:', 'DIALux-Datei geschrieben:', 'Fichier DIALux écrit :', 'Archivo DIALux escrito:', '');

-- Length entry messages: heading, ": ", the value, then one of these
INSERT INTO O7_TRAD (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (12851, 'Valore non valido', 'Invalid value', 'Ungültiger Wert', 'Valeur non valide', 'Valor no válido', ''),
  (204010, 'inferiore al minimo', 'below the minimum', 'unter dem Minimum', 'inférieur au minimum', 'inferior al mínimo', ''),
  (204011, 'superiore al massimo', 'above the maximum', 'über dem Maximum', 'supérieur au maximum', 'superior al máximo', '');

-- 3-D view and report previews
INSERT INTO O7_TRAD (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (63001, 'Vista in pianta', 'Plan view', 'Draufsicht', 'Vue en plan', 'Vista en planta', ''),
  (63002, 'Zoom finestra', 'Zoom window', 'Zoom-Fenster', 'Zoom fenêtre', 'Zoom de ventana', ''),
  (63003, 'Zoom tutto', 'Zoom all', 'Alles zeigen', 'Zoom global', 'Zoom total', ''),
  (63004, 'Sposta', 'Pan', 'Verschieben', 'Panoramique', 'Desplazar', ''),
  (63005, 'Fil di ferro', 'Wireframe', 'Drahtmodell', 'Filaire', 'Alámbrico', ''),
  (63006, 'Ombreggiato', 'Shaded', 'Schattiert', 'Ombré', 'Sombreado', ''),
  (63007, 'Renderizzato', 'Rendered', 'Gerendert', 'Rendu réaliste', 'Renderizado', ''),
  (63008, 'Luce diffusa', 'Diffuse light', 'Diffuses Licht', 'Lumière diffuse', 'Luz difusa', ''),
  (63009, 'Luce 1', 'Light 1', 'Licht 1', 'Lumière 1', 'Luz 1', ''),
  (63010, 'Luce 2', 'Light 2', 'Licht 2', 'Lumière 2', 'Luz 2', ''),
  (8410, 'Pagina intera', 'Whole page', 'Ganze Seite', 'Page entière', 'Página completa', ''),
  (8411, 'Larghezza pagina', 'Page width', 'Seitenbreite', 'Largeur de page', 'Ancho de página', ''),
  (8412, 'Stampa', 'Print', 'Drucken', 'Imprimer', 'Imprimir', ''),
  (8414, 'Impostazioni stampante', 'Printer setup', 'Druckereinrichtung', 'Configuration de l''imprimante', 'Configurar impresora', ''),
  (80417, 'Pagina', 'Page', 'Seite', 'Page', 'Página', ''),
  (204009, 'Salva come PDF', 'Save as PDF', 'Als PDF speichern', 'Enregistrer en PDF', 'Guardar como PDF', ''),
  (204015, 'Il file esiste già. Sovrascriverlo?', 'The file already exists. Overwrite it?', 'Die Datei existiert bereits. Überschreiben?', 'Le fichier existe déjà. L''écraser ?', 'El archivo ya existe. ¿Sobrescribirlo?', '');

-- Hover texts of the 3-D view (followed by a number)
INSERT INTO O7_TRAD (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (11326, 'Punto di inserimento', 'Insertion point', 'Einfügepunkt', 'Point d''insertion', 'Punto de inserción', ''),
  (70347, 'Aggancio', 'Hook', 'Anschlusspunkt', 'Accroche', 'Enganche', ''),
  (70348, 'Aggancio orientabile', 'Adjustable hook', 'Verstellbarer Anschlusspunkt', 'Accroche orientable', 'Enganche orientable', ''),
  (70349, 'Asse', 'Axis', 'Achse', 'Axe', 'Eje', ''),
  (70350, 'Piano', 'Plane', 'Ebene', 'Plan', 'Plano', ''),
  (70351, 'orizzontale', 'horizontal', 'horizontal', 'horizontal', 'horizontal', ''),
  (70352, 'verticale', 'vertical', 'vertikal', 'vertical', 'vertical', ''),
  (70353, 'Sorgente luminosa', 'Light source', 'Lichtquelle', 'Source lumineuse', 'Fuente de luz', '');

-- Reports
INSERT INTO O7_TRAD (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (91221, 'Scheda tecnica', 'Data sheet', 'Datenblatt', 'Fiche technique', 'Ficha técnica', ''),
  (204016, 'Scheda disegno', 'Drawing sheet', 'Zeichnungsblatt', 'Fiche de dessin', 'Ficha de dibujo', ''),
  (204019, 'Riepilogo configurazione', 'Configuration summary', 'Konfigurationsübersicht', 'Récapitulatif de la configuration', 'Resumen de la configuración', ''),
  (204005, 'Prodotti e accessori', 'Products and accessories', 'Produkte und Zubehör', 'Produits et accessoires', 'Productos y accesorios', ''),
  (204007, 'Descrizione', 'Description', 'Beschreibung', 'Description', 'Descripción', ''),
  (204012, 'Quantità', 'Quantity', 'Menge', 'Quantité', 'Cantidad', ''),
  (204013, 'Elenco codici', 'Code list', 'Codeliste', 'Liste des codes', 'Lista de códigos', ''),
  (203914, 'Elemento', 'Element', 'Element', 'Élément', 'Elemento', ''),
  (203995, 'Lato', 'Side', 'Seite', 'Côté', 'Lado', ''),
  (204298, 'I dati tecnici possono variare senza preavviso.', 'Technical data may change without notice.', 'Technische Daten können ohne Vorankündigung geändert werden.', 'Les données techniques peuvent être modifiées sans préavis.', 'Los datos técnicos pueden cambiar sin previo aviso.', ''),
  (204299, 'Le immagini hanno valore indicativo.', 'Pictures are for guidance only.', 'Abbildungen sind unverbindlich.', 'Les images sont données à titre indicatif.', 'Las imágenes son orientativas.', ''),
  (204300, 'Documento generato dal configuratore Zelvoro Fendrel.', 'Document generated by the Zelvoro Fendrel configurator.', 'Vom Zelvoro Fendrel Konfigurator erstelltes Dokument.', 'Document généré par le configurateur Zelvoro Fendrel.', 'Documento generado por el configurador Zelvoro Fendrel.', ''),
  (204626, 'Quote in millimetri, salvo diversa indicazione.', 'Dimensions in millimetres unless otherwise stated.', 'Maße in Millimetern, sofern nicht anders angegeben.', 'Cotes en millimètres, sauf indication contraire.', 'Cotas en milímetros salvo indicación contraria.', '');

-- The unit of measure chosen while the program runs, and the printed report that failed
INSERT INTO O7_TRAD (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (961120, 'L''unità di misura vale da subito e resta per i prossimi avvii.', 'The unit of measure applies from now on and stays for the next starts.', 'Die Maßeinheit gilt ab sofort und bleibt für die nächsten Programmstarts.', 'L''unité de mesure s''applique dès maintenant et reste pour les prochains démarrages.', 'La unidad de medida se aplica desde ahora y se mantiene en los próximos inicios.', ''),
  (961121, 'Quote in piedi, salvo diversa indicazione.', 'Dimensions in feet unless otherwise stated.', 'Maße in Fuß, sofern nicht anders angegeben.', 'Cotes en pieds, sauf indication contraire.', 'Cotas en pies salvo indicación contraria.', ''),
  (961122, 'Il rapporto non è stato stampato sulla stampante %1: %2.', 'The report was not printed on the printer %1: %2.', 'Der Bericht wurde nicht auf dem Drucker %1 gedruckt: %2.', 'Le rapport n''a pas été imprimé sur l''imprimante %1 : %2.', 'El informe no se ha impreso en la impresora %1: %2.', ''),
  (961123, 'Il rapporto non è stato stampato sulla stampante predefinita: %1.', 'The report was not printed on the default printer: %1.', 'Der Bericht wurde nicht auf dem Standarddrucker gedruckt: %1.', 'Le rapport n''a pas été imprimé sur l''imprimante par défaut : %1.', 'El informe no se ha impreso en la impresora predeterminada: %1.', ''),
  (961124, 'Il rapporto non è stato stampato nel file PDF %1: %2.', 'The report was not printed to the PDF file %1: %2.', 'Der Bericht wurde nicht in die PDF-Datei %1 gedruckt: %2.', 'Le rapport n''a pas été imprimé dans le fichier PDF %1 : %2.', 'El informe no se ha impreso en el archivo PDF %1: %2.', ''),
  (961125, 'Scegliere una stampante o un file nella finestra di stampa?', 'Choose a printer or a file in the print dialog?', 'Im Druckdialog einen Drucker oder eine Datei wählen?', 'Choisir une imprimante ou un fichier dans la boîte d''impression ?', '¿Elegir una impresora o un archivo en el cuadro de impresión?', ''),
  (961126, 'non è installata alcuna stampante e non è stato scelto alcun file', 'no printer is installed and no output file is chosen', 'es ist kein Drucker installiert und keine Ausgabedatei gewählt', 'aucune imprimante n''est installée et aucun fichier de sortie n''est choisi', 'no hay ninguna impresora instalada ni se ha elegido un archivo de salida', ''),
  (961127, 'nessun rapporto da stampare', 'no report to print', 'kein Bericht zum Drucken', 'aucun rapport à imprimer', 'ningún informe que imprimir', ''),
  (961128, 'la stampa non si è potuta avviare', 'the print could not be started', 'der Druck konnte nicht gestartet werden', 'l''impression n''a pas pu démarrer', 'la impresión no se pudo iniciar', ''),
  (961129, 'la stampa non si è potuta completare', 'the print could not be completed', 'der Druck konnte nicht abgeschlossen werden', 'l''impression n''a pas pu être terminée', 'la impresión no se pudo completar', '');

-- A configuration file that File > Open, the command line or a second start does not open:
-- the box (%1 the file, %2 the reason) and the reasons
INSERT INTO O7_TRAD (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (961140, 'Il file di configurazione %1 non è stato aperto: %2', 'The configuration file %1 was not opened: %2', 'Die Konfigurationsdatei %1 wurde nicht geöffnet: %2', 'Le fichier de configuration %1 n''a pas été ouvert : %2', 'El archivo de configuración %1 no se ha abierto: %2', ''),
  (961141, 'non esiste', 'it does not exist', 'sie existiert nicht', 'il n''existe pas', 'no existe', ''),
  (961142, 'non è un file di configurazione (.zvu o .zvl)', 'it is not a configuration file (.zvu or .zvl)', 'sie ist keine Konfigurationsdatei (.zvu oder .zvl)', 'ce n''est pas un fichier de configuration (.zvu ou .zvl)', 'no es un archivo de configuración (.zvu o .zvl)', ''),
  (961143, 'non è un file regolare', 'it is not a regular file', 'sie ist keine reguläre Datei', 'ce n''est pas un fichier ordinaire', 'no es un archivo normal', ''),
  (961144, 'è più grande di %1 KB (%2 byte)', 'it is larger than %1 KB (%2 bytes)', 'sie ist größer als %1 KB (%2 Byte)', 'il dépasse %1 Ko (%2 octets)', 'es mayor de %1 KB (%2 bytes)', ''),
  (961145, 'è più grande di %1 KB', 'it is larger than %1 KB', 'sie ist größer als %1 KB', 'il dépasse %1 Ko', 'es mayor de %1 KB', ''),
  (961146, 'non si può leggere (%1)', 'it cannot be read (%1)', 'sie kann nicht gelesen werden (%1)', 'il ne peut pas être lu (%1)', 'no se puede leer (%1)', ''),
  (961147, 'contiene più di %1 valori di attributo', 'it holds more than %1 attribute values', 'sie enthält mehr als %1 Attributwerte', 'il contient plus de %1 valeurs d''attribut', 'contiene más de %1 valores de atributo', ''),
  (961148, 'il suo valore di linea è più lungo di %1 caratteri', 'its line value is longer than %1 characters', 'ihr Linienwert ist länger als %1 Zeichen', 'sa valeur de ligne dépasse %1 caractères', 'su valor de línea tiene más de %1 caracteres', ''),
  (961149, 'il suo valore di %1 è più lungo di %2 caratteri', 'its value of %1 is longer than %2 characters', 'ihr Wert von %1 ist länger als %2 Zeichen', 'sa valeur de %1 dépasse %2 caractères', 'su valor de %1 tiene más de %2 caracteres', ''),
  (961150, 'la sua lista di controllo %1 ha più voci dei %2 moduli del suo valore', 'its %1 check list holds more entries than the %2 modules of its value', 'ihre Prüfliste %1 hat mehr Einträge als die %2 Module ihres Werts', 'sa liste de cases %1 compte plus d''entrées que les %2 modules de sa valeur', 'su lista de comprobación %1 tiene más entradas que los %2 módulos de su valor', '');

-- The user's settings store (the registry stand-in) that the start did not read, said when the
-- window first shows (%1 the file, %2 the reason, one of the reasons above)
INSERT INTO O7_TRAD (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (961151, 'Il file delle impostazioni %1 non è stato letto: %2. Resta com''è, e le impostazioni di questa sessione non vi vengono salvate.', 'The settings file %1 was not read: %2. It is left as it is, and the settings of this session are not saved in it.', 'Die Einstellungsdatei %1 wurde nicht gelesen: %2. Sie bleibt, wie sie ist, und die Einstellungen dieser Sitzung werden nicht darin gespeichert.', 'Le fichier de paramètres %1 n''a pas été lu : %2. Il reste tel quel, et les paramètres de cette session n''y sont pas enregistrés.', 'El archivo de configuración %1 no se ha leído: %2. Se deja como está, y los ajustes de esta sesión no se guardan en él.', '');

-- A settings file a write of which was not made, said in the window (%1 the file, %2 the
-- reason: 961161 with %1 the bound in KB and %2 the size the write would have given it, or
-- 961162 with %1 the system's words; %3 the settings not kept, as "[section] key, key", or a
-- section of many as "[section] 961163", %1 their number)
INSERT INTO O7_TRAD (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (961160, 'Il file delle impostazioni %1 non è stato scritto: %2. Resta com''è, e queste impostazioni non vi vengono salvate: %3.', 'The settings file %1 was not written: %2. It is left as it is, and these settings are not kept in it: %3.', 'Die Einstellungsdatei %1 wurde nicht geschrieben: %2. Sie bleibt, wie sie ist, und diese Einstellungen werden nicht darin gespeichert: %3.', 'Le fichier de paramètres %1 n''a pas été écrit : %2. Il reste tel quel, et ces paramètres n''y sont pas enregistrés : %3.', 'El archivo de configuración %1 no se ha escrito: %2. Se deja como está, y estos ajustes no se guardan en él: %3.', ''),
  (961161, 'sarebbe più grande di %1 KB (%2 byte)', 'it would be larger than %1 KB (%2 bytes)', 'sie wäre größer als %1 KB (%2 Byte)', 'il dépasserait %1 Ko (%2 octets)', 'sería mayor de %1 KB (%2 bytes)', ''),
  (961162, 'il sistema ha rifiutato la scrittura (%1)', 'the system refused the write (%1)', 'das System hat das Schreiben abgelehnt (%1)', 'le système a refusé l''écriture (%1)', 'el sistema ha rechazado la escritura (%1)', ''),
  (961163, '%1 valori', '%1 values', '%1 Werte', '%1 valeurs', '%1 valores', '');

-- Photometry and luminaire instances
INSERT INTO O7_TRAD (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (2019, 'Numero di piani', 'Number of planes', 'Anzahl der Ebenen', 'Nombre de plans', 'Número de planos', ''),
  (2020, 'Intensità massima', 'Maximum intensity', 'Maximale Lichtstärke', 'Intensité maximale', 'Intensidad máxima', ''),
  (3691, 'Impossibile creare il record del tipo di apparecchio o della fotometria.', 'The luminaire-type or photometry record could not be created.', 'Der Datensatz für Leuchtentyp oder Photometrie konnte nicht angelegt werden.', 'Impossible de créer l''enregistrement du type de luminaire ou de la photométrie.', 'No se pudo crear el registro del tipo de luminaria o de la fotometría.', ''),
  (3692, 'La fotometria', 'Photometry', 'Die Photometrie', 'La photométrie', 'La fotometría', ''),
  (3693, 'non contiene piani.', 'has no planes.', 'enthält keine Ebenen.', 'ne contient aucun plan.', 'no contiene planos.', ''),
  (3694, 'Calcolo fotometrico non riuscito.', 'The photometric calculation failed.', 'Die photometrische Berechnung ist fehlgeschlagen.', 'Le calcul photométrique a échoué.', 'El cálculo fotométrico ha fallado.', ''),
  (3761, 'File del disegno mancante:', 'Drawing file missing:', 'Zeichnungsdatei fehlt:', 'Fichier de dessin manquant :', 'Falta el archivo de dibujo:', ''),
  (3821, 'Impossibile leggere la fotometria (errore di configurazione): esportazioni disattivate.', 'The photometry cannot be read (configuration error): exports are disabled.', 'Die Photometrie kann nicht gelesen werden (Konfigurationsfehler): Exporte sind deaktiviert.', 'Impossible de lire la photométrie (erreur de configuration) : exportations désactivées.', 'No se puede leer la fotometría (error de configuración): exportaciones desactivadas.', ''),
  (204406, 'Il modello 3D è stato copiato nella cartella arredi di DIALux; non è stato inviato nulla.', 'The 3D model was copied to the DIALux furniture folder; nothing was sent.', 'Das 3D-Modell wurde in den DIALux-Möbelordner kopiert; es wurde nichts gesendet.', 'Le modèle 3D a été copié dans le dossier du mobilier DIALux ; rien n''a été envoyé.', 'El modelo 3D se ha copiado en la carpeta de mobiliario de DIALux; no se ha enviado nada.', '');

-- Room surfaces and user surfaces, area kinds 1 and 2
INSERT INTO O7_TRAD (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (3301, 'Piano di lavoro', 'Work plane', 'Nutzebene', 'Plan utile', 'Plano de trabajo', ''),
  (3302, 'Parete nord', 'North wall', 'Nordwand', 'Mur nord', 'Pared norte', ''),
  (3303, 'Parete sud', 'South wall', 'Südwand', 'Mur sud', 'Pared sur', ''),
  (3304, 'Parete est', 'East wall', 'Ostwand', 'Mur est', 'Pared este', ''),
  (3305, 'Parete ovest', 'West wall', 'Westwand', 'Mur ouest', 'Pared oeste', ''),
  (3306, 'Pavimento', 'Floor', 'Boden', 'Sol', 'Suelo', ''),
  (3307, 'Soffitto', 'Ceiling', 'Decke', 'Plafond', 'Techo', ''),
  (2112, 'Superficie', 'Surface', 'Fläche', 'Surface', 'Superficie', ''),
  (2923, 'Superficie utente', 'User surface', 'Benutzerfläche', 'Surface utilisateur', 'Superficie de usuario', ''),
  (4187, 'Parete', 'Wall', 'Wand', 'Mur', 'Pared', '');

-- Area kinds 3 and 4
INSERT INTO O7_TRAD (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (9000, 'Piano di calcolo', 'Calculation plane', 'Berechnungsebene', 'Plan de calcul', 'Plano de cálculo', ''),
  (9001, 'Lato nord', 'North side', 'Nordseite', 'Côté nord', 'Lado norte', ''),
  (9002, 'Lato sud', 'South side', 'Südseite', 'Côté sud', 'Lado sur', ''),
  (9003, 'Lato est', 'East side', 'Ostseite', 'Côté est', 'Lado este', ''),
  (9004, 'Lato ovest', 'West side', 'Westseite', 'Côté ouest', 'Lado oeste', ''),
  (9005, 'Superficie a terra', 'Ground surface', 'Bodenfläche', 'Surface au sol', 'Superficie del suelo', ''),
  (9006, 'Superficie superiore', 'Upper surface', 'Obere Fläche', 'Surface supérieure', 'Superficie superior', ''),
  (6923, 'Area di calcolo', 'Calculation area', 'Berechnungsfläche', 'Zone de calcul', 'Área de cálculo', '');

-- Texts of the demo catalogue: tree captions, aggregate and attribute descriptions, article
-- texts and colour names
INSERT INTO O7_TRAD (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (520001, 'Varie', 'Miscellaneous', 'Verschiedenes', 'Divers', 'Varios', ''),
  (520002, 'Altro', 'Other', 'Sonstiges', 'Autre', 'Otro', ''),
  (520101, 'Fendrel Orlan 24 da incasso', 'Fendrel Orlan 24 recessed', 'Fendrel Orlan 24 Einbau', 'Fendrel Orlan 24 encastré', 'Fendrel Orlan 24 empotrado', ''),
  (520102, 'Fendrel Orlan 24 standard', 'Fendrel Orlan 24 standard', 'Fendrel Orlan 24 Standard', 'Fendrel Orlan 24 standard', 'Fendrel Orlan 24 estándar', ''),
  (520103, 'Fendrel Orlan 24 da esterno', 'Fendrel Orlan 24 outdoor', 'Fendrel Orlan 24 Außen', 'Fendrel Orlan 24 extérieur', 'Fendrel Orlan 24 exterior', ''),
  (520201, 'Generali', 'General', 'Allgemein', 'Général', 'General', ''),
  (520202, 'Linea', 'Line', 'Linie', 'Ligne', 'Línea', ''),
  (520203, 'Lunghezza lato 1 (mm)', 'Length of side 1 (mm)', 'Länge Seite 1 (mm)', 'Longueur du côté 1 (mm)', 'Longitud del lado 1 (mm)', ''),
  (520601, 'Corpo Fendrel Orlan 24', 'Fendrel Orlan 24 body', 'Fendrel Orlan 24 Gehäuse', 'Corps Fendrel Orlan 24', 'Cuerpo Fendrel Orlan 24', ''),
  (520602, 'Kit di sospensione', 'Suspension kit', 'Pendelset', 'Kit de suspension', 'Kit de suspensión', ''),
  (520701, 'Bianco puro', 'Pure white', 'Reinweiß', 'Blanc pur', 'Blanco puro', ''),
  (520702, 'Alluminio brillante', 'White aluminium', 'Weißaluminium', 'Aluminium blanc', 'Aluminio blanco', ''),
  (520801, 'Moduli di potenza combinati', 'Combined power modules', 'Kombinierte Leistungsmodule', 'Modules de puissance combinés', 'Módulos de potencia combinados', ''),
  (520802, 'Formula annidata', 'Nested formula', 'Verschachtelte Formel', 'Formule imbriquée', 'Fórmula anidada', ''),
  (520803, 'Lampade LED del catalogo', 'Catalogue LED lamps', 'LED-Lampen des Katalogs', 'Lampes LED du catalogue', 'Lámparas LED del catálogo', ''),
  (520804, 'Caricamenti della configurazione', 'Configuration loads', 'Konfigurationsladungen', 'Chargements de la configuration', 'Cargas de la configuración', ''),
  (520805, 'Lunghezza coperta', 'Covered length', 'Abgedeckte Länge', 'Longueur couverte', 'Longitud cubierta', ''),
  (520806, 'Distanza dalla lunghezza', 'Distance from the length', 'Abstand zur Länge', 'Écart à la longueur', 'Distancia a la longitud', ''),
  (520807, 'Numero di moduli', 'Number of modules', 'Anzahl der Module', 'Nombre de modules', 'Número de módulos', ''),
  (520808, 'File dimostrativo presente', 'Demo file present', 'Demodatei vorhanden', 'Fichier de démonstration présent', 'Archivo de demostración presente', ''),
  (520809, 'Errore di configurazione', 'Configuration error', 'Konfigurationsfehler', 'Erreur de configuration', 'Error de configuración', '');

-- A report saved as PDF that no program opened, said in the status bar (%1 the file)
INSERT INTO O7_TRAD (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (961170, 'Nessun programma ha potuto aprire %1', 'No program could open %1', 'Kein Programm konnte %1 öffnen', 'Aucun programme n''a pu ouvrir %1', 'Ningún programa pudo abrir %1', '');

-- The code list for the Sorbe tool
INSERT INTO O7_TRAD (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (961200, 'Il listino codici è vuoto: nessun file è stato scritto.', 'The code list is empty: no file was written.', 'Die Codeliste ist leer: Es wurde keine Datei geschrieben.', 'La liste des codes est vide : aucun fichier n''a été écrit.', 'La lista de códigos está vacía: no se ha escrito ningún archivo.', ''),
  (961180, 'Il listino codici non è stato salvato.', 'The code list was not saved.', 'Die Codeliste wurde nicht gespeichert.', 'La liste des codes n''a pas été enregistrée.', 'La lista de códigos no se ha guardado.', '');

-- A configuration file saved for another luminaire than the one the window configures
INSERT INTO O7_TRAD (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (961130, 'Il file di configurazione %1 è stato salvato per l''apparecchio %2.', 'The configuration file %1 was saved for the luminaire %2.', 'Die Konfigurationsdatei %1 wurde für die Leuchte %2 gespeichert.', 'Le fichier de configuration %1 a été enregistré pour le luminaire %2.', 'El archivo de configuración %1 se guardó para la luminaria %2.', ''),
  (961131, 'Questa finestra configura l''apparecchio %1.', 'This window configures the luminaire %1.', 'Dieses Fenster konfiguriert die Leuchte %1.', 'Cette fenêtre configure le luminaire %1.', 'Esta ventana configura la luminaria %1.', ''),
  (961132, 'Applicare comunque i suoi valori? Verrebbero ripresi solo i valori comuni ai due apparecchi; No lascia la configurazione com''è.', 'Apply its values all the same? Only the values both luminaires share would be taken over; No leaves the configuration as it is.', 'Die Werte trotzdem übernehmen? Nur die Werte, die beide Leuchten gemeinsam haben, würden übernommen; Nein lässt die Konfiguration, wie sie ist.', 'Appliquer quand même ses valeurs ? Seules les valeurs communes aux deux luminaires seraient reprises ; Non laisse la configuration telle quelle.', '¿Aplicar sus valores de todos modos? Solo se tomarían los valores que comparten ambas luminarias; No deja la configuración como está.', '');

-- The photometric files of the light sources (EULUMDAT and IES LM-63), from the DIALux menu,
-- and what a file stands for (961300, %1 the side's number)
INSERT INTO O7_TRAD (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (961100, 'Salva file fotometrici…', 'Save photometric files…', 'Photometrische Dateien speichern…', 'Enregistrer les fichiers photométriques…', 'Guardar archivos fotométricos…', ''),
  (961101, 'Cartella dei file fotometrici', 'Folder for the photometric files', 'Ordner für die photometrischen Dateien', 'Dossier des fichiers photométriques', 'Carpeta de los archivos fotométricos', ''),
  (961102, '%1 file fotometrici salvati in %2', '%1 photometric files saved in %2', '%1 photometrische Dateien gespeichert in %2', '%1 fichiers photométriques enregistrés dans %2', '%1 archivos fotométricos guardados en %2', ''),
  (961103, 'La cartella contiene già %1 file con questi nomi. Sostituirli?', 'The folder already holds %1 files of these names. Replace them?', 'Der Ordner enthält bereits %1 Dateien mit diesen Namen. Ersetzen?', 'Le dossier contient déjà %1 fichiers de ces noms. Les remplacer ?', 'La carpeta ya contiene %1 archivos con estos nombres. ¿Reemplazarlos?', ''),
  (961104, 'File fotometrici non salvati: %1: %2', 'Photometric files not saved: %1: %2', 'Photometrische Dateien nicht gespeichert: %1: %2', 'Fichiers photométriques non enregistrés : %1 : %2', 'Archivos fotométricos no guardados: %1: %2', ''),
  (961105, 'nessuna sorgente luminosa di questa configurazione ha una fotometria', 'no light source of this configuration has a photometry', 'keine Lichtquelle dieser Konfiguration hat eine Photometrie', 'aucune source lumineuse de cette configuration n''a de photométrie', 'ninguna fuente de luz de esta configuración tiene fotometría', ''),
  (961106, 'il file EULUMDAT non è stato scritto (codice %1)', 'the EULUMDAT file was not written (code %1)', 'die EULUMDAT-Datei wurde nicht geschrieben (Code %1)', 'le fichier EULUMDAT n''a pas été écrit (code %1)', 'el archivo EULUMDAT no se ha escrito (código %1)', ''),
  (961107, 'il file EULUMDAT non si può rileggere: %1', 'the EULUMDAT file cannot be read back: %1', 'die EULUMDAT-Datei lässt sich nicht zurücklesen: %1', 'le fichier EULUMDAT ne peut pas être relu : %1', 'el archivo EULUMDAT no se puede volver a leer: %1', ''),
  (961108, 'errore di scrittura: %1', 'write error: %1', 'Schreibfehler: %1', 'erreur d''écriture : %1', 'error de escritura: %1', ''),
  (961109, 'File IES non scritto: %1: %2', 'IES file not written: %1: %2', 'IES-Datei nicht geschrieben: %1: %2', 'Fichier IES non écrit : %1 : %2', 'Archivo IES no escrito: %1: %2', ''),
  (961110, 'gli angoli verticali non sono 0..90, 90..180 o 0..180 come vuole il tipo C (%1)', 'the vertical angles are not 0..90, 90..180 or 0..180 as type C needs (%1)', 'die vertikalen Winkel sind nicht 0..90, 90..180 oder 0..180, wie Typ C es verlangt (%1)', 'les angles verticaux ne sont pas 0..90, 90..180 ou 0..180 comme le veut le type C (%1)', 'los ángulos verticales no son 0..90, 90..180 o 0..180 como exige el tipo C (%1)', ''),
  (961111, 'i piani C non danno un intervallo di tipo C (%1)', 'the C planes give no type C range (%1)', 'die C-Ebenen ergeben keinen Bereich des Typs C (%1)', 'les plans C ne donnent pas de plage de type C (%1)', 'los planos C no dan un intervalo de tipo C (%1)', ''),
  (961112, 'dimensioni IES in piedi', 'IES dimensions in feet', 'IES-Maße in Fuß', 'dimensions IES en pieds', 'dimensiones IES en pies', ''),
  (961113, 'dimensioni IES in metri', 'IES dimensions in metres', 'IES-Maße in Metern', 'dimensions IES en mètres', 'dimensiones IES en metros', ''),
  (961300, 'lato %1', 'side %1', 'Seite %1', 'côté %1', 'lado %1', '');

-- Why the start could not use a file, a data source, a connection or a table, said under
-- "Database not available" and the start's other boxes (%1, %2, %3 as each row says), and a
-- database file that is none
INSERT INTO O7_TRAD (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES
  (961201, 'non è un database', 'it is not a database', 'sie ist keine Datenbank', 'ce n''est pas une base de données', 'no es una base de datos', ''),
  (961202, 'Il file ini %1 non esiste; cartella dei dati %2 (FENDREL_HOME ne sceglie un''altra)', 'The ini file %1 does not exist; data home %2 (FENDREL_HOME chooses another)', 'Die INI-Datei %1 existiert nicht; Datenordner %2 (FENDREL_HOME wählt einen anderen)', 'Le fichier ini %1 n''existe pas ; dossier de données %2 (FENDREL_HOME en choisit un autre)', 'El archivo ini %1 no existe; carpeta de datos %2 (FENDREL_HOME elige otra)', ''),
  (961203, 'Il file ini %1 non è stato letto: %2', 'The ini file %1 was not read: %2', 'Die INI-Datei %1 wurde nicht gelesen: %2', 'Le fichier ini %1 n''a pas été lu : %2', 'El archivo ini %1 no se ha leído: %2', ''),
  (961204, 'Il file ini %1 non si può leggere', 'The ini file %1 cannot be read', 'Die INI-Datei %1 kann nicht gelesen werden', 'Le fichier ini %1 ne peut pas être lu', 'El archivo ini %1 no se puede leer', ''),
  (961205, 'Il file ini %1 è vuoto', 'The ini file %1 is empty', 'Die INI-Datei %1 ist leer', 'Le fichier ini %1 est vide', 'El archivo ini %1 está vacío', ''),
  (961206, 'Il file ini %1 non contiene sezioni (non è un file ini)', 'The ini file %1 holds no section (it is not an ini file)', 'Die INI-Datei %1 enthält keinen Abschnitt (sie ist keine INI-Datei)', 'Le fichier ini %1 ne contient aucune section (ce n''est pas un fichier ini)', 'El archivo ini %1 no contiene secciones (no es un archivo ini)', ''),
  (961207, 'Il file ini %1 non ha la sezione [Database]', 'The ini file %1 has no [Database] section', 'Die INI-Datei %1 hat keinen Abschnitt [Database]', 'Le fichier ini %1 n''a pas de section [Database]', 'El archivo ini %1 no tiene la sección [Database]', ''),
  (961208, 'Non è stato possibile creare l''origine dati %1: %2', 'The data source %1 could not be made: %2', 'Die Datenquelle %1 konnte nicht angelegt werden: %2', 'La source de données %1 n''a pas pu être créée : %2', 'No se ha podido crear el origen de datos %1: %2', ''),
  (961209, 'il file di database %1 non esiste', 'the database file %1 does not exist', 'die Datenbankdatei %1 existiert nicht', 'le fichier de base de données %1 n''existe pas', 'el archivo de base de datos %1 no existe', ''),
  (961210, 'il file di database %1 non è un file regolare', 'the database file %1 is not a regular file', 'die Datenbankdatei %1 ist keine reguläre Datei', 'le fichier de base de données %1 n''est pas un fichier ordinaire', 'el archivo de base de datos %1 no es un archivo normal', ''),
  (961211, 'NetDatabaseDriverName=%1 in [Database] di %2 non indica alcun motore di database (ACCESS, SQL SERVER o SQL NATIVE CLIENT)', 'NetDatabaseDriverName=%1 in [Database] of %2 names no database engine (ACCESS, SQL SERVER or SQL NATIVE CLIENT)', 'NetDatabaseDriverName=%1 in [Database] von %2 nennt kein Datenbanksystem (ACCESS, SQL SERVER oder SQL NATIVE CLIENT)', 'NetDatabaseDriverName=%1 dans [Database] de %2 ne désigne aucun moteur de base de données (ACCESS, SQL SERVER ou SQL NATIVE CLIENT)', 'NetDatabaseDriverName=%1 en [Database] de %2 no indica ningún motor de base de datos (ACCESS, SQL SERVER o SQL NATIVE CLIENT)', ''),
  (961212, 'Non è stato possibile collegarsi al database utente %1: %2', 'The user database %1 could not be connected: %2', 'Die Benutzerdatenbank %1 konnte nicht verbunden werden: %2', 'La base de données utilisateur %1 n''a pas pu être connectée : %2', 'No se ha podido conectar la base de datos de usuario %1: %2', ''),
  (961213, 'Il collegamento con %1 non è riuscito: %2', 'The connection to %1 failed: %2', 'Die Verbindung zu %1 ist fehlgeschlagen: %2', 'La connexion à %1 a échoué : %2', 'La conexión con %1 ha fallado: %2', ''),
  (961214, 'il catalogo di rete %1 sul server %2', 'the network catalogue %1 on the server %2', 'dem Netzwerkkatalog %1 auf dem Server %2', 'le catalogue réseau %1 sur le serveur %2', 'el catálogo de red %1 en el servidor %2', ''),
  (961215, 'il catalogo di rete %1', 'the network catalogue %1', 'dem Netzwerkkatalog %1', 'le catalogue réseau %1', 'el catálogo de red %1', ''),
  (961216, 'il catalogo di rete dell''origine dati %1', 'the network catalogue of the data source %1', 'dem Netzwerkkatalog der Datenquelle %1', 'le catalogue réseau de la source de données %1', 'el catálogo de red del origen de datos %1', ''),
  (961217, 'Non è stato possibile aprire la tabella %1 (%2): %3', 'The table %1 of %2 could not be opened: %3', 'Die Tabelle %1 in %2 konnte nicht geöffnet werden: %3', 'La table %1 (%2) n''a pas pu être ouverte : %3', 'No se ha podido abrir la tabla %1 (%2): %3', ''),
  (961218, 'il database locale %1', 'the local database %1', 'der lokalen Datenbank %1', 'la base de données locale %1', 'la base de datos local %1', ''),
  (961219, 'Non è stato possibile aprire le tabelle del configuratore O7_SETS e O7_GCOD: %1', 'The configurator''s tables O7_SETS and O7_GCOD could not be opened: %1', 'Die Konfiguratortabellen O7_SETS und O7_GCOD konnten nicht geöffnet werden: %1', 'Les tables du configurateur O7_SETS et O7_GCOD n''ont pas pu être ouvertes : %1', 'No se han podido abrir las tablas del configurador O7_SETS y O7_GCOD: %1', ''),
  (961220, 'Non è stato possibile registrare le funzioni del configuratore: %1', 'The configurator''s functions could not be registered: %1', 'Die Funktionen des Konfigurators konnten nicht registriert werden: %1', 'Les fonctions du configurateur n''ont pas pu être enregistrées : %1', 'No se han podido registrar las funciones del configurador: %1', ''),
  (961221, 'L''albero del catalogo (tabella O7_TREE) non contiene alcun prodotto di nome "%1" il cui aggregato abbia un valore da scegliere', 'The catalogue tree (table O7_TREE) holds no product named "%1" whose aggregate has a value to choose', 'Der Katalogbaum (Tabelle O7_TREE) enthält kein Produkt namens „%1“, dessen Aggregat einen wählbaren Wert hat', 'L''arbre du catalogue (table O7_TREE) ne contient aucun produit nommé « %1 » dont l''agrégat ait une valeur à choisir', 'El árbol del catálogo (tabla O7_TREE) no contiene ningún producto llamado "%1" cuyo agregado tenga un valor que elegir', ''),
  (961222, 'il database non contiene questa tabella', 'the database holds no such table', 'die Datenbank enthält diese Tabelle nicht', 'la base de données ne contient pas cette table', 'la base de datos no contiene esa tabla', ''),
  (961223, 'Non è stato possibile costruire la composizione dell''aggregato %1: %2', 'The composition of the aggregate %1 could not be built: %2', 'Die Zusammensetzung des Aggregats %1 konnte nicht aufgebaut werden: %2', 'La composition de l''agrégat %1 n''a pas pu être construite : %2', 'No se ha podido construir la composición del agregado %1: %2', '');
