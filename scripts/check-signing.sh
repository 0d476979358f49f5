#!/usr/bin/env bash
# Checks the signing of a release with a throwaway code-signing certificate,
# made here with openssl and issued by a throwaway root: the packages built
# with it hold signed programs and are signed themselves, and every signature
# verifies with that root as the trusted one (scripts/check-package.sh); a
# signed program or package changed afterwards fails the check; and
# scripts/sign.sh leaves files unsigned, and succeeds, when no certificate is
# named, and fails when it cannot sign as asked.
# Arguments: the x64 build folder, the x86 build folder.
source "$(dirname "$0")/package-checks.sh"

# The root, and the code-signing certificate it issues.
ca="$scratch/ca"
mkdir "$ca"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=QRT48 throwaway root" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign" \
  -keyout "$ca/root.key" -out "$ca/root.pem" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj "/CN=QRT48 throwaway code signing" \
  -keyout "$ca/signing.key" -out "$ca/signing.csr" 2>/dev/null
printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' >"$ca/signing.ext"
openssl x509 -req -days 2 -in "$ca/signing.csr" -CA "$ca/root.pem" -CAkey "$ca/root.key" -CAcreateserial \
  -extfile "$ca/signing.ext" -out "$ca/signing.pem" 2>/dev/null
# Another key, which belongs to no certificate here.
openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out "$ca/other.key" 2>/dev/null

verifies() { osslsigncode verify -CAfile "$ca/root.pem" -in "$1" >"$scratch/verify.log" 2>&1; }
# Fails, and for the reason that the file's digest no longer matches its signature.
fails_as_changed() { ! verifies "$1" && grep -q 'MISMATCH' "$scratch/verify.log"; }
signed() { osslsigncode extract-signature -in "$1" -out "$scratch/signature" >/dev/null 2>&1 && rm -f "$scratch/signature"; }
sign_with() {
  QRT48_SIGN_CERT=$1 QRT48_SIGN_KEY=$2 scripts/sign.sh "${@:3}" >"$scratch/sign.log" 2>&1
}

# The whole release, signed and verified against the throwaway root.
check "the packages signed with the throwaway certificate hold what they must and verify against its root" \
  env QRT48_SIGN_CERT="$ca/signing.pem" QRT48_SIGN_KEY="$ca/signing.key" QRT48_SIGN_ROOT="$ca/root.pem" \
  scripts/check-package.sh "$build_x64" "$build_x86"

# A program and a package, each signed, then changed.
work="$scratch/work"
mkdir "$work"
cp "$build_x64/bin/qrt48ctl.exe" "$work/program.exe"
mkdir "$work/release" "$work/release/res"
cp "$build_x64/bin/QRT48Settings.exe" "$build_x64/bin/qrt48ctl.exe" README.md LICENSE "$work/release/"
cp res/cursor1.cur "$work/release/res/"
cp -r docs "$work/release/"
scripts/make-msi.sh x64 "$work/release" "$work/package.msi"
sign_with "$ca/signing.pem" "$ca/signing.key" "$work/program.exe" "$work/package.msi"
both_verify() { verifies "$work/program.exe" && verifies "$work/package.msi"; }
check "a signed program and a signed package verify" both_verify
cp "$work/program.exe" "$work/changed.exe"
# One byte of the code, well past the headers.
printf '\x90' | dd of="$work/changed.exe" bs=1 seek=8192 conv=notrunc 2>/dev/null
check "a signed program changed afterwards fails the check" fails_as_changed "$work/changed.exe"
cp "$work/package.msi" "$work/changed.msi"
msibuild "$work/changed.msi" -q "UPDATE \`Property\` SET \`Value\`='0' WHERE \`Property\`='ARPNOMODIFY'"
check "a signed package changed afterwards fails the check" fails_as_changed "$work/changed.msi"

# scripts/sign.sh without a certificate, and when it cannot sign.
cp "$build_x64/bin/qrt48ctl.exe" "$work/plain.exe"
left_unsigned() {
  (unset QRT48_SIGN_CERT QRT48_SIGN_KEY && scripts/sign.sh "$work/plain.exe" >"$scratch/sign.log") &&
    grep -q "not signed" "$scratch/sign.log" && ! signed "$work/plain.exe"
}
check "without a certificate the file stays unsigned and signing succeeds" left_unsigned
refused() {
  ! sign_with "$@" && cmp -s "$work/plain.exe" "$build_x64/bin/qrt48ctl.exe" && ! ls "$work"/*.signing >/dev/null 2>&1
}
check "a certificate without a key is refused, the file left as it was" refused "$ca/signing.pem" "" "$work/plain.exe"
check "a key that is not the certificate's is refused, the file left as it was" \
  refused "$ca/signing.pem" "$ca/other.key" "$work/plain.exe"
check "a certificate file that is missing is refused" refused "$ca/missing.pem" "$ca/signing.key" "$work/plain.exe"
check "a missing file to sign is refused" refused "$ca/signing.pem" "$ca/signing.key" "$work/missing.exe"

finish
