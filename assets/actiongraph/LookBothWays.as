// Look wide to both sides, then a quick second look.
CustomAction  
Name  "LookBothWays" 
CustomType  0 
ParametrizedAction  
Action  
StandartAction  
AUID  303 
Type  26 
Type  3 
Value  0 
SubAction  0 
SAData  SALookAroundData  
Time  2 
Range  3.1416 
Next  
Count  1 
ActionList  
Options  0 
Period  1e+06 
Time  0 
Processing  1 
MasterActionType  -1 
StartAngle  0 0 0 
X  0 
Y  0 
Action  
StandartAction  
AUID  302 
Type  26 
Type  3 
Value  0 
SubAction  0 
SAData  SALookAroundData  
Time  2 
Range  1.5708 
Next  
Count  1 
ActionList  
Options  0 
Period  1e+06 
Time  0 
Processing  1 
MasterActionType  -1 
StartAngle  0 0 0 
X  0 
Y  0 
ActionType  3 
Preprocessing  1 
Type  3 
Value  0 
StandartAction  
AUID  301 
Type  3 
Type  3 
Value  0 
SubAction  0 
Next  
Count  1 
ActionList  
Options  0 
Period  1e+06 
Time  0 
Processing  1 
MasterActionType  -1 
StartAngle  0 0 0 
X  0 
Y  0 
