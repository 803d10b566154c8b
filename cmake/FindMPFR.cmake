# MPFR: mpfr.h and libmpfr (Debian's libmpfr-dev, Homebrew's mpfr). Sets
# MPFR_FOUND, MPFR_INCLUDE_DIR and MPFR_LIBRARY; -DCMAKE_DISABLE_FIND_PACKAGE_MPFR=ON
# builds as if it were missing.
find_path(MPFR_INCLUDE_DIR mpfr.h)
find_library(MPFR_LIBRARY mpfr)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(MPFR REQUIRED_VARS MPFR_LIBRARY MPFR_INCLUDE_DIR)
mark_as_advanced(MPFR_INCLUDE_DIR MPFR_LIBRARY)
