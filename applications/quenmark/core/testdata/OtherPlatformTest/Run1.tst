BEGIN_FILE
	Version 1.0
	Collection VeltraneBiaxial

BEGIN_BLOCK

BEGIN_DEVICES
1	vtGen2	3	115200

BEGIN_CHARTS
1	Displacement_um	FAuto	0	1	Time_S	FAuto	0	1	Position	0	0
	Series	1	X	(74,151,204)	2
	Series	2	Y	(204,51,74)	2
2	Force_mN	FAuto	0	1	Time_S	FAuto	0	1	Position	0	0
	Series	1	X	(74,151,204)	2
	Series	2	Y	(204,51,74)	2

BEGIN_HARDWAREOPTS
TemplateHardwareVersion	1
TemperatureSetPoint	37
AxisDirections 2 1 1


BEGIN_CONTROLS
Timestamp	Seconds
SampleSizeX_um	4000
SampleSizeY_um	6000
NumDataAveragingPoints	1
SystemCompensation	0
OutputColumns	Repeat	SetName	Cycle	Time_S	0XSize_um	1YSize_um	0XForce_mN	1YForce_mN	0XDisplacement_um	1YDisplacement_um	Temperature_°C

BEGIN_MULTISET
Name	XMode	XFunction	XUnits	XMagnitude	XPreloadType	XPreloadMag	YMode	YFunction	YUnits	YMagnitude	YPreloadType	YPreloadMag	StretchDurationSec	RecoveryDurationSec	HoldTimeSec	RestTimeSec	NumReps	DataFreqHz	ImageFreqHz	SendCOM	
Dehnung[_]37°C	Disp	Ramp	%	10	None	0	Disp	Ramp	%	0	None	0	2	2	0	0	1	1	1	0	_	
