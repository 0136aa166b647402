; comment
(setq s "Perché") (strlen s) (substr s 2 3) (strcase s)