#!/usr/bin/env bash
# Makes a self-signed code-signing certificate that lasts two days, for signing a test
# build (scripts/test hands it to scripts/build-windows). FOLDER gets signer.p12 (certificate and key, with the password in password.txt) and
# signer.pem (the certificate alone, that signatures are checked against).
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: tests/windows/throwaway_certificate.sh FOLDER" >&2; exit 2; }
folder=$(realpath -m "$1")
mkdir -p "$folder"
umask 077
openssl rand -hex 16 | tr -d '\n' >"$folder/password.txt"
openssl req -x509 -newkey rsa:3072 -nodes -keyout "$folder/signer.key" -out "$folder/signer.pem" \
  -days 2 -subj "/CN=Orvanta Basketball test signer" \
  -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
  2>/dev/null
openssl pkcs12 -export -inkey "$folder/signer.key" -in "$folder/signer.pem" \
  -out "$folder/signer.p12" -passout "file:$folder/password.txt"
rm "$folder/signer.key"
