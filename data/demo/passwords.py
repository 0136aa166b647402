#!/usr/bin/env python3
"""Password hashes of the users table (UTENTI) of the Fendrel configurator's network catalogue.

The users table never holds a password in clear: its Password column holds this text form,
which the configurator's log-in verifies with the same parameters:

    pbkdf2-sha256$<iterations>$<salt>$<hash>

  iterations  decimal, 120000
  salt        16 random bytes, standard base64 (RFC 4648 alphabet "+/", "=" padding): 24 chars
  hash        PBKDF2-HMAC-SHA256 of the password's UTF-8 bytes with that salt and that number
              of iterations, 32 bytes, standard base64: 44 characters

A stored password that is not in this form is refused at log-in; the "convert" command below
turns a users table of plain passwords into hash form.

Usage:
  passwords.py hash [PASSWORD]
      Print the hash text of a password.
  passwords.py set (DATABASE | --postgres CONNINFO) USER [PASSWORD] [--rights N]
      Write the hash of PASSWORD into USER's row; with --rights, add the row when it is missing
      (and set its rights).
  passwords.py convert (DATABASE | --postgres CONNINFO)
      Replace every password of the table that is not yet in hash form by its hash. Empty
      passwords are left as they are (and reported): they never log in.

DATABASE is a SQLite file (Brivane.sqlite); --postgres takes a libpq connection string and
runs psql. A PASSWORD left out is asked for on the terminal, so it stays out of the shell
history. Passwords are never printed.
"""

import argparse
import base64
import binascii
import getpass
import hashlib
import hmac
import secrets
import sqlite3
import subprocess
import sys

SCHEME = "pbkdf2-sha256"
ITERATIONS = 120000
SALT_BYTES = 16
HASH_BYTES = 32


class PasswordError(Exception):
    pass


def HashPassword(password, salt=None, iterations=ITERATIONS):
    if salt is None:
        salt = secrets.token_bytes(SALT_BYTES)
    digest = hashlib.pbkdf2_hmac("sha256", password.encode("utf-8"), salt, iterations, HASH_BYTES)
    return "%s$%d$%s$%s" % (SCHEME, iterations, base64.b64encode(salt).decode("ascii"),
                            base64.b64encode(digest).decode("ascii"))


def ParseHash(text):
    """(iterations, salt, digest) of a hash text, or None when the text is not in hash form."""
    parts = (text or "").split("$")
    if len(parts) != 4 or parts[0] != SCHEME or not parts[1].isdigit():
        return None
    try:
        salt = base64.b64decode(parts[2], validate=True)
        digest = base64.b64decode(parts[3], validate=True)
    except (binascii.Error, ValueError):
        return None
    iterations = int(parts[1])
    if iterations <= 0 or len(salt) != SALT_BYTES or len(digest) != HASH_BYTES:
        return None
    return iterations, salt, digest


def IsHashText(text):
    return ParseHash(text) is not None


def VerifyPassword(password, text):
    parsed = ParseHash(text)
    if parsed is None:
        return False
    iterations, salt, digest = parsed
    candidate = hashlib.pbkdf2_hmac("sha256", password.encode("utf-8"), salt, iterations, len(digest))
    return hmac.compare_digest(candidate, digest)


class SqliteUsers:
    def __init__(self, path):
        try:
            # mode=rw: never create an empty database from a mistyped name.
            self.db = sqlite3.connect("file:%s?mode=rw" % path, uri=True)
            self.db.execute("SELECT Utente, Password, Diritti FROM UTENTI LIMIT 1").fetchall()
        except sqlite3.Error as e:
            raise PasswordError("%s: %s" % (path, e)) from None

    def Rows(self):
        return [(u, p or "") for u, p in self.db.execute("SELECT Utente, Password FROM UTENTI")]

    def Exists(self, user):
        return self.db.execute("SELECT 1 FROM UTENTI WHERE Utente = ?", (user,)).fetchone() is not None

    def Write(self, updates, inserts=()):
        try:
            with self.db:
                for user, text in updates:
                    self.db.execute("UPDATE UTENTI SET Password = ? WHERE Utente = ?", (text, user))
                for user, text, rights in inserts:
                    self.db.execute("INSERT INTO UTENTI (Utente, Password, Diritti) VALUES (?, ?, ?)",
                                    (user, text, rights))
        except sqlite3.Error as e:
            raise PasswordError(str(e)) from None

    def SetRights(self, user, rights):
        with self.db:
            self.db.execute("UPDATE UTENTI SET Diritti = ? WHERE Utente = ?", (rights, user))


class PostgresUsers:
    """The same operations through psql; values travel as psql variables, quoted by psql."""

    def __init__(self, conninfo):
        self.conninfo = conninfo
        self.Run("SELECT utente, password, diritti FROM utenti LIMIT 1;")

    def Run(self, script, variables=(), tuples=False):
        cmd = ["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", self.conninfo]
        if tuples:
            cmd += ["-A", "-t", "-z", "-0"]  # fields and rows separated by zero bytes
        for name, value in variables:
            cmd += ["-v", "%s=%s" % (name, value)]
        cmd += ["-1", "-f", "-"]
        try:
            done = subprocess.run(cmd, input=script.encode("utf-8"), capture_output=True)
        except OSError as e:
            raise PasswordError("psql: %s" % e) from None
        if done.returncode != 0:
            raise PasswordError("psql: %s" % done.stderr.decode("utf-8", "replace").strip())
        return done.stdout.decode("utf-8")

    def Rows(self):
        out = self.Run("SELECT utente, coalesce(password, '') FROM utenti;", tuples=True)
        fields = out.split("\0")
        if fields and fields[-1] in ("", "\n"):
            fields.pop()
        return list(zip(fields[0::2], fields[1::2]))

    def Exists(self, user):
        out = self.Run("SELECT count(*) FROM utenti WHERE utente = :'u';", [("u", user)], tuples=True)
        return out.strip("\0\n") not in ("", "0")

    def Write(self, updates, inserts=()):
        lines, variables = [], []
        for i, (user, text) in enumerate(updates):
            lines.append("UPDATE utenti SET password = :'p%d' WHERE utente = :'u%d';" % (i, i))
            variables += [("u%d" % i, user), ("p%d" % i, text)]
        for i, (user, text, rights) in enumerate(inserts):
            lines.append("INSERT INTO utenti (utente, password, diritti) VALUES (:'iu%d', :'ip%d', %d);"
                         % (i, i, rights))
            variables += [("iu%d" % i, user), ("ip%d" % i, text)]
        if lines:
            self.Run("\n".join(lines) + "\n", variables)

    def SetRights(self, user, rights):
        self.Run("UPDATE utenti SET diritti = %d WHERE utente = :'u';" % rights, [("u", user)])


def AskPassword():
    first = getpass.getpass("Password: ")
    if getpass.getpass("Password again: ") != first:
        raise PasswordError("the two passwords differ")
    return first


def OpenUsers(args):
    if args.postgres:
        return PostgresUsers(args.postgres)
    if not args.database:
        raise PasswordError("name a SQLite database or --postgres CONNINFO")
    return SqliteUsers(args.database)


def CmdHash(args):
    password = args.password if args.password is not None else AskPassword()
    print(HashPassword(password))


def CmdSet(args):
    password = args.password if args.password is not None else AskPassword()
    if password == "":
        raise PasswordError("an empty password never logs in")
    users = OpenUsers(args)
    text = HashPassword(password)
    if users.Exists(args.user):
        users.Write([(args.user, text)])
        if args.rights is not None:
            users.SetRights(args.user, args.rights)
        print("passwords: password of %s written" % args.user)
    elif args.rights is not None:
        users.Write([], [(args.user, text, args.rights)])
        print("passwords: user %s added with rights %d" % (args.user, args.rights))
    else:
        raise PasswordError("no user %s (give --rights to add it)" % args.user)


def CmdConvert(args):
    users = OpenUsers(args)
    updates, kept, empty = [], 0, []
    for user, stored in users.Rows():
        if stored == "":
            empty.append(user)
        elif IsHashText(stored):
            kept += 1
        else:
            updates.append((user, HashPassword(stored)))
    users.Write(updates)
    print("passwords: %d converted, %d already in hash form" % (len(updates), kept))
    for user in empty:
        print("passwords: %s has an empty password and cannot log in; set one with "
              "'passwords.py set'" % user)


def main():
    parser = argparse.ArgumentParser(
        prog="passwords.py",
        description="Write salted PBKDF2-SHA256 password hashes into the users table (UTENTI).")
    sub = parser.add_subparsers(dest="command", required=True)

    p = sub.add_parser("hash", help="print the hash text of a password")
    p.add_argument("password", nargs="?")
    p.set_defaults(run=CmdHash)

    def AddDatabase(p):
        p.add_argument("--postgres", metavar="CONNINFO", help="libpq connection string (uses psql)")

    p = sub.add_parser("set", help="write the hash of a password into a user's row")
    AddDatabase(p)
    p.add_argument("database", nargs="?", help="SQLite file, unless --postgres is given")
    p.add_argument("user")
    p.add_argument("password", nargs="?")
    p.add_argument("--rights", type=int, help="rights of the user; adds the row when missing")
    p.set_defaults(run=CmdSet)

    p = sub.add_parser("convert", help="turn every plain password of the table into its hash")
    AddDatabase(p)
    p.add_argument("database", nargs="?", help="SQLite file, unless --postgres is given")
    p.set_defaults(run=CmdConvert)

    args = parser.parse_args()
    if args.command == "set" and args.postgres and args.database is not None:
        # With --postgres there is no database argument: the words shift by one.
        args.user, args.password, args.database = args.database, args.user, None
    try:
        args.run(args)
    except PasswordError as e:
        print("passwords: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
