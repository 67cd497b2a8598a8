#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A CUPS backend that plays the printer: it keeps each job's document, title
# and options in the folder its device URI names (capture:/folder).
# CUPS calls it as: backend job-id user title copies options [file]
if [ $# -eq 0 ]; then
  echo 'direct capture "Unknown" "Test printer keeping what it receives"'
  exit 0
fi
folder=${DEVICE_URI#capture:}
if [ $# -ge 6 ]; then
  cat "$6"
else
  cat
fi > "$folder/.job-$1" || exit 1
printf '%s' "$3" > "$folder/job-$1.title" || exit 1
printf '%s' "$5" > "$folder/job-$1.options" || exit 1
# The document appears last and whole, so a test may read a job once it sees it.
mv "$folder/.job-$1" "$folder/job-$1.pdf"
