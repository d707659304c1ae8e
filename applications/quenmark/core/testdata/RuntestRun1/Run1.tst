BEGIN_FILE
	Version 1.0
	Collection VeltraneBiaxial

BEGIN_BLOCK

BEGIN_DEVICES
1	vtVirtual

BEGIN_DISPLAYS
1	Video	1	LiveVideo	640	480	0	0

BEGIN_CHARTS
1	Displacement_um	FAuto	0	1	Time_S	FAuto	0	1	Position	0	0
	Series	1	X	(74,151,204)	2
	Series	2	Y	(204,51,74)	2
2	Force_mN	FAuto	0	1	Time_S	FAuto	0	1	Position	0	0
	Series	1	X	(74,151,204)	2
	Series	2	Y	(204,51,74)	2
3	Force_mN	FAuto	0	1	Displacement_um	FAuto	0	1	Position	0	0
	Series	1	X	(74,151,204)	2
	Series	2	Y	(204,51,74)	2

BEGIN_HARDWAREOPTS
TemplateHardwareVersion	1
TemperatureSetPoint	37
PreloadAxisSettings 2 8 10 8 10
SyncPulseDivisor -1
AxisDirections 2 1 1


BEGIN_CONTROLS
Timestamp	Seconds
SampleSizeX_um	5000
SampleSizeY_um	5000
NumTrueStrainSegments	10
NumDataAveragingPoints	1
RangePosLimits 2 0 1000 200000 0 1000 200000
RangeForceLimits 2 1 -1 -1 1 -1 -1
TemperatureWarnings	1	1
ResetWarning	1
ZeroWarning	1
DimensionWarning	0
SystemCompensation	0
OutputColumns	Repeat	Cycle	Time_S

BEGIN_MULTISET
Name	XMode	XFunction	XUnits	XMagnitude	XPreloadType	XPreloadMag	YMode	YFunction	YUnits	YMagnitude	YPreloadType	YPreloadMag	StretchDurationSec	RecoveryDurationSec	HoldTimeSec	RestTimeSec	NumReps	DataFreqHz	ImageFreqHz	SendCOM	
Data1	Disp	Ramp	%	10	None	0	Disp	Ramp	%	0	None	0	10	10	0	0	1	1	1	0	_	
