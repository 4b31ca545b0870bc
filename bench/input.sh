# Sourced by the comparison scripts: make_input SIZE prints SIZE characters of printable ASCII
# words in lines of 60 characters (the last one may be shorter), the same text on every run.
make_input() {
  awk -v n="$1" 'BEGIN {
    srand(12345); out = 0; line = 0
    while (out < n) {
      if (line >= 60) { printf "\n"; out++; line = 0; continue }
      if (line > 0) { printf " "; out++; line++ }
      len = 1 + int(rand() * 9)
      for (i = 0; i < len && out < n; i++) { printf "%c", 33 + int(rand() * 94); out++; line++ }
    }
    printf "\n"
  }'
}
