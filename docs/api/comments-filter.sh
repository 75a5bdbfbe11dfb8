#!/bin/sh
# Doxygen's input filter: the headers document themselves in plain // lines above each
# declaration; as /// lines Doxygen reads them. Trailing comments after a member become
# ///< comments. Nothing else changes, so that line numbers stay.
exec sed -e 's|^\([[:space:]]*\)//\([^/]\)|\1///\2|' -e 's|^\([[:space:]]*\)//$|\1///|' \
         -e 's|^\([^/"]*[;,{]\)[[:space:]]*//\([^/]\)|\1  ///<\2|' "$1"
