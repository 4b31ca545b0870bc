// The stream that carries an export's rows from the command line to the picture helper, in
// plain text with byte counts, so that either side finds a cut-short stream:
//   B <rows> <columns> <colour count>\n  then one "<r> <g> <b>\n" a colour      (Begin)
//   R <UTF-8 bytes> <run count>\n  then one "<start> <length> <r> <g> <b>\n" a run,
//     then the row's UTF-8 bytes and "\n"                                      (Row)
//   F\n                                                                         (Finish)
// A stream that ends before F leaves the target file as it was.
#pragma once
