-- Users. Passwords are stored only as salted PBKDF2-SHA256 hashes in the text form that
-- data/demo/passwords.py writes and documents. Demo log-ins:
--   Brivane  / 8417      rights 10 (the log-in of the demo ini file)
--   ospite   / ospite    rights 1
--   bloccato / bloccato  rights 0: refused
INSERT INTO UTENTI (Utente, Password, Diritti) VALUES
  ('Brivane', 'pbkdf2-sha256$120000$gV1CYkHPpxGN79XPpZQRug==$/0G/eTKZ+YAQLwRnxcqbkfQpzXX8pJtdnrCou52/Kjs=', 10),
  ('ospite', 'pbkdf2-sha256$120000$BEwbioQYkEkjac1etRhN+g==$ioobekjjXrJaJtzxJS2v8jHa81vq4Eq/clbYG6ittw8=', 1),
  ('bloccato', 'pbkdf2-sha256$120000$u4/FdMLTFgwzsyWPVXsx4A==$5V41yeYt+Go5w0WKb1thUG9PO5W7hhYAXL9znfZVtIY=', 0);
