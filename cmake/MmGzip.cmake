# SPDX-License-Identifier: MIT
# cmake -DGZIP=<gzip> -DIN=<file> -DOUT=<file.gz> -P MmGzip.cmake
# Compresses as Debian wants documentation compressed: the best
# compression, and no name or time stamp in the header, so that the same
# file gives the same bytes.
execute_process(COMMAND ${GZIP} -9n -c ${IN} OUTPUT_FILE ${OUT}
                RESULT_VARIABLE failed)
if(failed)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "gzip ${IN}: ${failed}")
endif()
