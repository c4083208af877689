#!/bin/sh
# Who may include whom, one line a room: the rooms a room's own code (its
# tests aside) must not include; the tests of mmdb/ keep to the rule of its
# code, with tests/support/ for their fixtures. Prints each include that
# breaks a rule and fails if there is one.
cd "$(dirname "$0")/.." || exit 2
status=0
banned_in() {
  banned=$1
  shift
  if grep -rnE "#include \"($banned)/" --include='*.cc' --include='*.h' "$@"; then
    status=1
  fi
}
rule() {
  banned_in "$2" --exclude-dir=tests "$1"
}
rule platform  'shell|mmdb|titlework|catclean|sorter|dupfind|qsort|tools'
rule mmdb      'shell|titlework|catclean|sorter|dupfind|qsort|tools'
rule shell     'titlework|catclean|sorter|dupfind|qsort|tools'
rule titlework 'catclean|sorter|dupfind|qsort|tools'
rule catclean  'titlework|sorter|dupfind|qsort|tools'
rule sorter    'catclean|dupfind|qsort|tools'
rule dupfind   'catclean|sorter|qsort|tools'
rule qsort     'platform|shell|mmdb|titlework|catclean|sorter|dupfind|tools'
rule tools     'platform|shell|mmdb|titlework|catclean|sorter|dupfind|qsort'
banned_in 'shell|titlework|catclean|sorter|dupfind|qsort|tools|tests/programs' \
  mmdb/tests
exit $status
