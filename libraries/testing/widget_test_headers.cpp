// The widget test programs' precompiled header is built with this library
// (see orbisk_widget_test_headers() in cmake/OrbiskTargets.cmake).
