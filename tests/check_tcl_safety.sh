#!/bin/bash
# Only the binding in src/tk may include Tcl/Tk, and nothing anywhere evaluates a script string.
src="$1"
status=0
if grep -rnE '#include <(tcl|tk)\.h>' "$src" --include='*.cpp' --include='*.hpp' | grep -v "^$src/tk/"; then
  echo "Tcl/Tk headers included outside src/tk"; status=1
fi
if grep -rnE '\bTcl_(Eval|EvalEx|GlobalEval|EvalFile|VarEval|RecordAndEval)\s*\(' "$src"; then
  echo "a Tcl script string is evaluated"; status=1
fi
exit $status
