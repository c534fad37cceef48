# Markdown as plain text, for the package's guide: the picture blocks
# (between "<!-- pictures -->" and "<!-- /pictures -->") and other comment
# lines go, code blocks are indented, headings are marked and the inline
# marks (**, `, links) taken away. A list item's "- " becomes `item`
# ("・" unless given: -v item="- " keeps it for an English page). Line ends
# and the BOM are the packaging script's. Used by scripts/package.sh.
BEGIN { if (item == "") item = "・" }
/^<!-- pictures -->$/ { skip = 1; next }
/^<!-- \/pictures -->$/ { skip = 0; next }
skip { next }
/^```/ { code = !code; next }
code { print "    " $0; blank = 0; printed = 1; next }
/^<!--.*-->$/ { next }
{
    line = $0
    if (line ~ /^# /) line = substr(line, 3)
    else if (line ~ /^## /) line = "■ " substr(line, 4)
    else if (line ~ /^### /) line = "□ " substr(line, 5)
    sub(/^- /, item, line)
    sub(/^  - /, "  " item, line)
    gsub(/\*\*/, "", line)
    gsub(/`/, "", line)
    # [text](target) becomes text.
    while (match(line, /\[[^]]*\]\([^)]*\)/)) {
        link = substr(line, RSTART, RLENGTH)
        text = substr(link, 2, index(link, "](") - 2)
        line = substr(line, 1, RSTART - 1) text substr(line, RSTART + RLENGTH)
    }
    # One blank line at most between blocks, none at the start.
    if (line == "") { if (blank || !printed) next; blank = 1 } else blank = 0
    print line
    printed = 1
}
