// The product libraries' precompiled headers are built with the libraries of
// this file (see orbisk_library_headers in cmake/OrbiskTargets.cmake).
