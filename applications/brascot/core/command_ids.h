#pragma once

// Command identifiers of the control program's menus, toolbars and accelerators.
// They are the numbers the stored menu resources have always used, so that every
// window and rule speaks of one command by one number.
namespace brascot {

// Application commands (start menu and the File menus).
constexpr int ID_COLLECT_NEW = 57600;
constexpr int ID_REVIEW_PROTOCOL = 57601;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_ANALYZE_AND_REVIEW_IMAGES = 32792;
constexpr int ID_IMPORT_IMAGES = 32817;
constexpr int ID_PROCESS_QUEUED_TRACKING_JOBS = 32818;

// Run and document commands of a live test.
constexpr int ID_EXECUTE = 32772;
constexpr int ID_STOP = 32773;
constexpr int ID_SAVE_AS_TEMPLATE = 32790;
constexpr int ID_GRAPHS = 32786;
constexpr int ID_DATA_OUTPUT = 32788;
constexpr int ID_HARDWARE_SETTINGS = 32785;
constexpr int ID_MOTION_CONTROL = 32829;
constexpr int ID_ADVANCED = 32789;
constexpr int ID_RANGE_LIMITS = 32823;
constexpr int ID_SIGN_CONVENTION = 32820;
constexpr int ID_STRAIN_FROM_IMAGE = 32835;

// Machine commands.
constexpr int ID_ZERO_LOAD_CELLS = 32775;
constexpr int ID_RESET_ACTUATORS = 32778;
constexpr int ID_RESET_ACTUATOR = 32814; // one-axis form of 32778
constexpr int ID_ZERO_LOAD_CELL = 32815; // one-axis form of 32775
constexpr int ID_ZERO_POSITION_CALIBRATION = 32779;
constexpr int ID_MOVE_TO_CENTRE = 32780;
constexpr int ID_MOVE_TO_SPECIFIED_SIZE = 32787;
constexpr int ID_MOVE_TO_SPECIFIED_LOAD = 32804;
constexpr int ID_SYSTEM_CALIBRATION = 32810;
constexpr int ID_SNAP_IMAGE = 32811;
constexpr int ID_LOAD_CELL_CALIBRATION = 32812;
constexpr int ID_SYSTEM_COMPENSATION = 32822;
constexpr int ID_SROM_PROGRAM = 32826;
constexpr int ID_LOAD_CELL_CALIBRATION_FREE_WEIGHT = 32827;
constexpr int ID_CUSTOM_POSITION_CALIBRATION = 32828;
constexpr int ID_CALIBRATE_PRESSURE_SENSOR = 32831;
constexpr int ID_IMAGE_SCALE_CALIBRATION = 32832;
constexpr int ID_DIMENSIONS = 32833;
constexpr int ID_COMMENTS = 32834;
constexpr int ID_FACTORY_SYSTEM_COMPENSATION = 32836;
constexpr int ID_DYN4_PROGRAM = 32837;
// The micro-compression tester's manual requests.
constexpr int ID_CALIBRATE_PIEZO = 32838;
constexpr int ID_READ_STAGE_POSITIONS = 32839;
constexpr int ID_EXERCISE_STAGE_AXES = 32840;
// Reachable by identifier only: no menu offers them.
constexpr int ID_MOVE_MOTOR4_TO_SIZE = 32781;
constexpr int ID_MOVE_MOTOR5_TO_SIZE = 32782;
constexpr int ID_MOVE_MOTOR6_TO_SIZE = 32783;
constexpr int ID_MOVE_MOTOR7_TO_SIZE = 32784;
constexpr int ID_CUSTOM_POSITION_CALIBRATION_2 = 32830;

// Review commands.
constexpr int ID_ZOOM_COMBO = 32774;
constexpr int ID_ZOOM_OUT = 32793;
constexpr int ID_ZOOM_IN = 32794;
constexpr int ID_ZOOM_100 = 32795;
constexpr int ID_ZOOM_RECTANGLE = 32796;
constexpr int ID_PREVIOUS_ZOOM = 32797;
constexpr int ID_SETTINGS_DATA_POINTS = 32798;
constexpr int ID_EXPORT_DATA_POINTS = 32799;
constexpr int ID_EXPORT_CURRENT_IMAGE = 32800;
constexpr int ID_EXPORT_MOVIE = 32801;
constexpr int ID_STRAINS = 32802;
constexpr int ID_DISPLACEMENTS = 32803;
constexpr int ID_TEST_DATA = 32808;
constexpr int ID_ADVANCED_TRACKING_PREFERENCES = 32819;
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_EDIT_CUT = 57635;
constexpr int ID_EDIT_PASTE = 57637;

// Menu resources: the start menu without a document, the menu of a live test's
// views and the menu of the image review's views.
constexpr int IDR_MAINFRAME = 143;
constexpr int IDR_TEST_MENU = 203;
constexpr int IDR_REVIEW_MENU = 149;

} // namespace brascot
