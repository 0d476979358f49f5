#!/usr/bin/env bash
# Signs Windows programs and installer packages in place (Authenticode,
# SHA-256) with osslsigncode:
#   scripts/sign.sh FILE...
# The certificate and its key come from the environment:
#   QRT48_SIGN_CERT        the code-signing certificate (PEM or DER), followed
#                          by its intermediate certificates when it has any
#   QRT48_SIGN_KEY         its private key (PEM or DER)
#   QRT48_SIGN_PASS_FILE   optional: a file that holds the key's password
#   QRT48_SIGN_TIMESTAMP   optional: an RFC 3161 time-stamp server's URL, so
#                          that a signature stays valid after the certificate
#                          has expired
# Without QRT48_SIGN_CERT and QRT48_SIGN_KEY the files stay unsigned; it says
# so and succeeds. With only one of them, a file that is missing, or a signing
# that fails, it fails; a file it could not sign is left as it was.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: scripts/sign.sh FILE..." >&2; exit 2; }
cert=${QRT48_SIGN_CERT:-} key=${QRT48_SIGN_KEY:-}

if [ -z "$cert" ] && [ -z "$key" ]; then
  echo "sign: not signed (QRT48_SIGN_CERT and QRT48_SIGN_KEY are not set): $(for file in "$@"; do basename "$file"; done | paste -sd' ')"
  exit 0
fi
[ -n "$cert" ] && [ -n "$key" ] || { echo "sign: QRT48_SIGN_CERT and QRT48_SIGN_KEY go together; one of them is not set" >&2; exit 1; }
for file in "$cert" "$key" ${QRT48_SIGN_PASS_FILE:+"$QRT48_SIGN_PASS_FILE"}; do
  [ -f "$file" ] || { echo "sign: $file is not a file" >&2; exit 1; }
done
command -v osslsigncode >/dev/null || { echo "sign: osslsigncode is missing (scripts/setup.sh installs it)" >&2; exit 1; }

options=(-certs "$cert" -key "$key" -h sha256 -n "QRT48-LMX7 Settings Tool")
[ -z "${QRT48_SIGN_PASS_FILE:-}" ] || options+=(-readpass "$QRT48_SIGN_PASS_FILE")
[ -z "${QRT48_SIGN_TIMESTAMP:-}" ] || options+=(-ts "$QRT48_SIGN_TIMESTAMP")

for file in "$@"; do
  [ -f "$file" ] || { echo "sign: $file is not a file" >&2; exit 1; }
  signed="$file.signing"
  rm -f "$signed"
  if ! log=$(osslsigncode sign "${options[@]}" -in "$file" -out "$signed" 2>&1); then
    rm -f "$signed"
    echo "sign: $file could not be signed:" >&2
    echo "$log" >&2
    exit 1
  fi
  mv "$signed" "$file"
  echo "sign: signed $(basename "$file")"
done
