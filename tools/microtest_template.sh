# Sourced by the micro-compression scripts. write_template FILE RATE [REST] writes a
# two-set template: compress 20 um in 1 s and hold 1 s, then release in 1 s
# and rest REST seconds (3 unless given) at the released level, holds corrected at up to 20 um/s (the
# tester's velocity control lags a ramp: the rest lets it bring the force back
# under the release level; a rig moved step by step is there at once), its data taken at RATE: 15 Hz on the
# tester's velocity control, 5 Hz on the rigs moved step by step.
write_template() {
    cat >"$1" <<TEMPLATE
BEGIN_CONTROLS
Beam	Rectangular 1000 100 50 200
HoldPhaseControl	1 20 1
BEGIN_MULTISET
Name	ZMode	ZFunction	ZUnits	ZMagnitude	ZPreloadType	ZPreloadMag	StretchDurationSec	RecoveryDurationSec	HoldTimeSec	RestTimeSec	NumReps	DataFreqHz	ImageFreqHz	Tolerance
Press	Disp	Ramp	um	20	None	0	1	0	1	0	1	$2	5	1
Release	Disp	Ramp	um	0	None	0	1	0	0	${3:-3}	1	$2	5	1
TEMPLATE
}
