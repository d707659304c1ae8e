// The test programs' precompiled headers are built with the libraries of
// this file (see orbisk_test_headers in cmake/OrbiskTargets.cmake).
