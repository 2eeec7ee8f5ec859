#!/usr/bin/env python3
"""Reads back a mail the test server wrote, for the mail tests.

  read_mail.py FILE.eml FOLDER

prints as JSON the envelope, the headers decoded (RFC 2047), the text part
and the attachments, each decoded into FOLDER under its file name.
"""

import json
import os
import sys
from email import policy
from email.parser import BytesParser


def main(path, folder):
    with open(path, "rb") as f:
        message = BytesParser(policy=policy.default).parse(f)
    out = {
        "envelope_from": str(message.get("X-Envelope-From", "")),
        "envelope_to": str(message.get("X-Envelope-To", "")),
        "from": str(message.get("From", "")),
        "to": str(message.get("To", "")),
        "subject": str(message.get("Subject", "")),
        "date": str(message.get("Date", "")),
        "message_id": str(message.get("Message-ID", "")),
        "mime_version": str(message.get("MIME-Version", "")),
        "text": "",
        "text_charset": "",
        "attachments": [],
    }
    for part in message.walk():
        if part.is_multipart():
            continue
        name = part.get_filename()
        if name:
            file = os.path.join(folder, os.path.basename(name))
            with open(file, "wb") as f:
                f.write(part.get_payload(decode=True))
            out["attachments"].append(
                {"name": name, "type": part.get_content_type(), "file": file})
        elif part.get_content_type() == "text/plain":
            out["text"] = part.get_content()
            out["text_charset"] = part.get_content_charset() or ""
    json.dump(out, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
