// Crouch where one stands and look round for a while.
CustomAction  
Name  "TakeCover" 
CustomType  0 
ParametrizedAction  
Action  
StandartAction  
AUID  203 
Type  17 
Type  3 
Value  0 
SubAction  0 
SAData  SASimpleData  
Options  -1 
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
AUID  202 
Type  26 
Type  3 
Value  0 
SubAction  0 
SAData  SALookAroundData  
Time  3 
Range  1.2 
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
AUID  201 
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
