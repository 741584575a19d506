#!/usr/bin/env bash
# Checks that the RTF Glyvarin writes reads back in LibreOffice with the same text: every RTF file of a
# folder (default ../shared/rtf-corpus) is loaded and saved again with rtf-roundtrip, LibreOffice turns
# each saved file into text, and that text must equal NAME.expected.txt beside the original, white space
# folded. Needs a built tree and LibreOffice (Debian's libreoffice-writer-nogui); not part of the tests.
#
#   tools/check-rtf-with-libreoffice.sh [FOLDER] [BUILD]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
folder=${1:-$top/../shared/rtf-corpus}
build=${2:-$top/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for rtf in "$folder"/*.rtf; do
    QT_QPA_PLATFORM=offscreen "$build/tools/rtf-roundtrip" "$rtf" --rtf-out "$work/$(basename "$rtf")"
done
soffice --headless --convert-to "txt:Text (encoded):UTF8" --outdir "$work/txt" "$work"/*.rtf >/dev/null 2>&1

# Texts compared with every run of white space (Unicode's, the no-break space among them) folded to one blank.
/usr/bin/python3 - "$folder" "$work/txt" <<'PY'
import pathlib, re, sys
folder, written = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
fold = lambda path: re.sub(r"\s+", " ", path.read_text(encoding="utf-8-sig", errors="replace")).strip()
failed = [text.stem for text in sorted(written.glob("*.txt"))
          if fold(text) != fold(folder / (text.stem + ".expected.txt"))]
for name in failed:
    print("differs:", name)
count = len(list(written.glob("*.txt")))
print(f"{count - len(failed)} passed, {len(failed)} failed")
sys.exit(1 if failed else 0)
PY
