object MainElevatorBox: TElevatorScrollBox
  Left = 0
  Top = 0
  Width = 1000
  Height = 660
  BackBitmapTop = 22
  BmlCabin1Door = CabinBitmapsOneDoor
  BmlCabin2Door = CabinBitmapsTwoDoors
  BmlButton = BmlButton
  BmlEscalator = EscBitmaps
  BmlMiniEscalator = MiniEscBitmaps
  NameLabelFont.Charset = DEFAULT_CHARSET
  NameLabelFont.Color = clWhite
  NameLabelFont.Height = -11
  NameLabelFont.Name = 'Tahoma'
  NameLabelFont.Style = [fsBold]
  NameLabelText = 'Campus Overview'
  DDInsertMode = ddInsertMiniEleImage
  object TMiniElevatorImage
    Left = 12
    Top = 34
    EnableDrag = True
    ControlName = 'Tower North A'
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -27
    Font.Name = 'Tahoma'
    Font.Style = []
    TxtLayerName.UseParentColor = False
    TxtLayerName.Color = -16777089
    TxtLayerName.Font.Charset = DEFAULT_CHARSET
    TxtLayerName.Font.Color = clWhite
    TxtLayerName.Font.Height = -13
    TxtLayerName.Font.Name = 'Arial'
    TxtLayerName.Font.Style = [fsBold]
    TxtLayerName.Left = 0
    TxtLayerName.Top = 0
    TxtLayerName.Width = 100
    TxtLayerName.Height = 20
    TxtLayerName.Text = 'Tower North A'
    TxtLayerName.RaiseRect = 0
    TxtLayerName.TextOffset = 0
    TxtLayerName.TextLength = 0
    TxtLayerName.TxtBGColor = -16777089
    TxtLayerName.Visible = True
    NameVisible = True
    MonitorType = 'NEW'
    Angle = 0
    ShowHint = True
    TransparentColor = 16777214
    width = 100
    height = 62
    LiftID = 272
    LiftType = ltGroupController
    SikState = []
    RealPos = 0
    RealPosFloor.Strings = (
      '0'
      '4200'
      '8700'
      '12200'
      '15700'
      '19200'
      '22700'
      '26200'
      '29700'
      '33200'
      '36700'
      '40200')
    Direction = dtNone
    DirectionEAZ = dtNone
    EGFloorIndex = 0
    Floor = 0
    EAZText = '--'
    FloorTextA.Strings = (
      'U1'
      ' E'
      ' 1'
      ' 2'
      ' 3'
      ' 4'
      ' 5'
      ' 6'
      ' 7'
      ' 8'
      ' 9'
      '10')
    FloorTextB.Strings = (
      'U1'
      ' E'
      ' 1'
      ' 2'
      ' 3'
      ' 4'
      ' 5'
      ' 6'
      ' 7'
      ' 8'
      ' 9'
      '10')
    GrpOffs = 0
    GrpOffsPos = 0
    IsForeign = False
    ColorDtUp = -16711936
    ColorDtDown = -65536
    ColorDtUpDown = -256
    ColorDtNone = -1
    BlinkColor = -8454017
    BorderWidth = 1
  end
  object TMiniElevatorImage
    Left = 118
    Top = 34
    EnableDrag = True
    ControlName = 'Tower North B'
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -27
    Font.Name = 'Tahoma'
    Font.Style = []
    TxtLayerName.UseParentColor = False
    TxtLayerName.Color = -16777089
    TxtLayerName.Font.Charset = DEFAULT_CHARSET
    TxtLayerName.Font.Color = clWhite
    TxtLayerName.Font.Height = -13
    TxtLayerName.Font.Name = 'Arial'
    TxtLayerName.Font.Style = [fsBold]
    TxtLayerName.Left = 0
    TxtLayerName.Top = 0
    TxtLayerName.Width = 100
    TxtLayerName.Height = 20
    TxtLayerName.Text = 'Tower North B'
    TxtLayerName.RaiseRect = 0
    TxtLayerName.TextOffset = 0
    TxtLayerName.TextLength = 0
    TxtLayerName.TxtBGColor = -16777089
    TxtLayerName.Visible = True
    NameVisible = True
    MonitorType = 'NEW'
    Angle = 0
    ShowHint = True
    TransparentColor = 16777214
    width = 100
    height = 62
    LiftID = 257
    LiftType = ltGroupLift
    SikState = []
    RealPos = 0
    RealPosFloor.Strings = (
      '0'
      '4200'
      '8700'
      '12200'
      '15700'
      '19200'
      '22700'
      '26200'
      '29700'
      '33200'
      '36700'
      '40200')
    Direction = dtNone
    DirectionEAZ = dtNone
    EGFloorIndex = 0
    Floor = 0
    EAZText = '--'
    FloorTextA.Strings = (
      'U1'
      ' E'
      ' 1'
      ' 2'
      ' 3'
      ' 4'
      ' 5'
      ' 6'
      ' 7'
      ' 8'
      ' 9'
      '10')
    FloorTextB.Strings = (
      'U1'
      ' E'
      ' 1'
      ' 2'
      ' 3'
      ' 4'
      ' 5'
      ' 6'
      ' 7'
      ' 8'
      ' 9'
      '10')
    GrpOffs = 0
    GrpOffsPos = 0
    IsForeign = False
    ColorDtUp = -16711936
    ColorDtDown = -65536
    ColorDtUpDown = -256
    ColorDtNone = -1
    BlinkColor = -8454017
    BorderWidth = 1
  end
  object TMiniElevatorImage
    Left = 224
    Top = 34
    EnableDrag = True
    ControlName = 'Tower North C'
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -27
    Font.Name = 'Tahoma'
    Font.Style = []
    TxtLayerName.UseParentColor = False
    TxtLayerName.Color = -16777089
    TxtLayerName.Font.Charset = DEFAULT_CHARSET
    TxtLayerName.Font.Color = clWhite
    TxtLayerName.Font.Height = -13
    TxtLayerName.Font.Name = 'Arial'
    TxtLayerName.Font.Style = [fsBold]
    TxtLayerName.Left = 0
    TxtLayerName.Top = 0
    TxtLayerName.Width = 100
    TxtLayerName.Height = 20
    TxtLayerName.Text = 'Tower North C'
    TxtLayerName.RaiseRect = 0
    TxtLayerName.TextOffset = 0
    TxtLayerName.TextLength = 0
    TxtLayerName.TxtBGColor = -16777089
    TxtLayerName.Visible = True
    NameVisible = True
    MonitorType = 'NEW'
    Angle = 0
    ShowHint = True
    TransparentColor = 16777214
    width = 100
    height = 62
    LiftID = 258
    LiftType = ltGroupLift
    SikState = []
    RealPos = 0
    RealPosFloor.Strings = (
      '0'
      '4200'
      '8700'
      '12200'
      '15700'
      '19200'
      '22700'
      '26200'
      '29700'
      '33200'
      '36700'
      '40200')
    Direction = dtNone
    DirectionEAZ = dtNone
    EGFloorIndex = 0
    Floor = 0
    EAZText = '--'
    FloorTextA.Strings = (
      'U1'
      ' E'
      ' 1'
      ' 2'
      ' 3'
      ' 4'
      ' 5'
      ' 6'
      ' 7'
      ' 8'
      ' 9'
      '10')
    FloorTextB.Strings = (
      'U1'
      ' E'
      ' 1'
      ' 2'
      ' 3'
      ' 4'
      ' 5'
      ' 6'
      ' 7'
      ' 8'
      ' 9'
      '10')
    GrpOffs = 0
    GrpOffsPos = 0
    IsForeign = False
    ColorDtUp = -16711936
    ColorDtDown = -65536
    ColorDtUpDown = -256
    ColorDtNone = -1
    BlinkColor = -8454017
    BorderWidth = 1
  end
  object TMiniElevatorImage
    Left = 330
    Top = 34
    EnableDrag = True
    ControlName = 'Tower North D'
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -27
    Font.Name = 'Tahoma'
    Font.Style = []
    TxtLayerName.UseParentColor = False
    TxtLayerName.Color = -16777089
    TxtLayerName.Font.Charset = DEFAULT_CHARSET
    TxtLayerName.Font.Color = clWhite
    TxtLayerName.Font.Height = -13
    TxtLayerName.Font.Name = 'Arial'
    TxtLayerName.Font.Style = [fsBold]
    TxtLayerName.Left = 0
    TxtLayerName.Top = 0
    TxtLayerName.Width = 100
    TxtLayerName.Height = 20
    TxtLayerName.Text = 'Tower North D'
    TxtLayerName.RaiseRect = 0
    TxtLayerName.TextOffset = 0
    TxtLayerName.TextLength = 0
    TxtLayerName.TxtBGColor = -16777089
    TxtLayerName.Visible = True
    NameVisible = True
    MonitorType = 'NEW'
    Angle = 0
    ShowHint = True
    TransparentColor = 16777214
    width = 100
    height = 62
    LiftID = 259
    LiftType = ltGroupLift
    SikState = []
    RealPos = 0
    RealPosFloor.Strings = (
      '0'
      '4200'
      '8700'
      '12200'
      '15700'
      '19200'
      '22700'
      '26200'
      '29700'
      '33200'
      '36700'
      '40200')
    Direction = dtNone
    DirectionEAZ = dtNone
    EGFloorIndex = 0
    Floor = 0
    EAZText = '--'
    FloorTextA.Strings = (
      'U1'
      ' E'
      ' 1'
      ' 2'
      ' 3'
      ' 4'
      ' 5'
      ' 6'
      ' 7'
      ' 8'
      ' 9'
      '10')
    FloorTextB.Strings = (
      'U1'
      ' E'
      ' 1'
      ' 2'
      ' 3'
      ' 4'
      ' 5'
      ' 6'
      ' 7'
      ' 8'
      ' 9'
      '10')
    GrpOffs = 0
    GrpOffsPos = 0
    IsForeign = False
    ColorDtUp = -16711936
    ColorDtDown = -65536
    ColorDtUpDown = -256
    ColorDtNone = -1
    BlinkColor = -8454017
    BorderWidth = 1
  end
  object TMiniElevatorImage
    Left = 460
    Top = 34
    EnableDrag = True
    ControlName = 'Annex South'
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -27
    Font.Name = 'Tahoma'
    Font.Style = []
    TxtLayerName.UseParentColor = False
    TxtLayerName.Color = -16777089
    TxtLayerName.Font.Charset = DEFAULT_CHARSET
    TxtLayerName.Font.Color = clWhite
    TxtLayerName.Font.Height = -13
    TxtLayerName.Font.Name = 'Arial'
    TxtLayerName.Font.Style = [fsBold]
    TxtLayerName.Left = 0
    TxtLayerName.Top = 0
    TxtLayerName.Width = 100
    TxtLayerName.Height = 20
    TxtLayerName.Text = 'Annex South'
    TxtLayerName.RaiseRect = 0
    TxtLayerName.TextOffset = 0
    TxtLayerName.TextLength = 0
    TxtLayerName.TxtBGColor = -16777089
    TxtLayerName.Visible = True
    NameVisible = True
    MonitorType = 'NEW'
    Angle = 0
    ShowHint = True
    TransparentColor = 16777214
    width = 100
    height = 62
    LiftID = 512
    LiftType = ltSingleLift
    SikState = []
    RealPos = 0
    RealPosFloor.Strings = (
      '0'
      '3300'
      '6600'
      '9900'
      '13200'
      '16500'
      '19800'
      '23100')
    Direction = dtNone
    DirectionEAZ = dtNone
    EGFloorIndex = 0
    Floor = 0
    EAZText = '--'
    FloorTextA.Strings = (
      ' E'
      ' 1'
      ' 2'
      ' 3'
      ' 4'
      ' 5'
      ' 6'
      ' 7')
    FloorTextB.Strings = (
      ' E'
      ' 1'
      ' 2'
      ' 3'
      ' 4'
      ' 5'
      ' 6'
      ' 7')
    GrpOffs = 0
    GrpOffsPos = 0
    IsForeign = False
    ColorDtUp = -16711936
    ColorDtDown = -65536
    ColorDtUpDown = -256
    ColorDtNone = -1
    BlinkColor = -8454017
    BorderWidth = 1
  end
  object TMiniElevatorImage
    Left = 566
    Top = 34
    EnableDrag = True
    ControlName = 'Car park'
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -27
    Font.Name = 'Tahoma'
    Font.Style = []
    TxtLayerName.UseParentColor = False
    TxtLayerName.Color = -16777089
    TxtLayerName.Font.Charset = DEFAULT_CHARSET
    TxtLayerName.Font.Color = clWhite
    TxtLayerName.Font.Height = -13
    TxtLayerName.Font.Name = 'Arial'
    TxtLayerName.Font.Style = [fsBold]
    TxtLayerName.Left = 0
    TxtLayerName.Top = 0
    TxtLayerName.Width = 100
    TxtLayerName.Height = 20
    TxtLayerName.Text = 'Car park'
    TxtLayerName.RaiseRect = 0
    TxtLayerName.TextOffset = 0
    TxtLayerName.TextLength = 0
    TxtLayerName.TxtBGColor = -16777089
    TxtLayerName.Visible = True
    NameVisible = True
    MonitorType = 'NEW'
    Angle = 0
    ShowHint = True
    TransparentColor = 16777214
    width = 100
    height = 62
    LiftID = 768
    LiftType = ltSingleLift
    SikState = []
    RealPos = 0
    RealPosFloor.Strings = (
      '0'
      '3000'
      '6000'
      '9000'
      '12000'
      '15000')
    Direction = dtNone
    DirectionEAZ = dtNone
    EGFloorIndex = 0
    Floor = 0
    EAZText = '--'
    FloorTextA.Strings = (
      ' E'
      ' 1'
      ' 2'
      ' 3'
      ' 4'
      ' 5')
    FloorTextB.Strings = (
      ' E'
      ' 1'
      ' 2'
      ' 3'
      ' 4'
      ' 5')
    GrpOffs = 0
    GrpOffsPos = 0
    IsForeign = False
    ColorDtUp = -16711936
    ColorDtDown = -65536
    ColorDtUpDown = -256
    ColorDtNone = -1
    BlinkColor = -8454017
    BorderWidth = 1
  end
  object TMiniEscalatorImage
    Left = 696
    Top = 34
    EnableDrag = True
    ControlName = 'Mall Up'
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'Tahoma'
    Font.Style = []
    TxtLayerName.UseParentColor = False
    TxtLayerName.Color = -16777089
    TxtLayerName.Font.Charset = DEFAULT_CHARSET
    TxtLayerName.Font.Color = clWhite
    TxtLayerName.Font.Height = -13
    TxtLayerName.Font.Name = 'Arial'
    TxtLayerName.Font.Style = [fsBold]
    TxtLayerName.Left = 0
    TxtLayerName.Top = 0
    TxtLayerName.Width = 100
    TxtLayerName.Height = 20
    TxtLayerName.Text = 'Mall Up'
    TxtLayerName.RaiseRect = 0
    TxtLayerName.TextOffset = 0
    TxtLayerName.TextLength = 0
    TxtLayerName.TxtBGColor = -16777089
    TxtLayerName.Visible = True
    NameVisible = True
    MonitorType = 'NEW'
    Angle = 0
    ShowHint = True
    Transparent = True
    TransparentColor = 16777214
    width = 100
    height = 100
    EscalatorID = 1024
    EscalatorStatus = esOK
    EscalatorDrive = edStop
    EscalatorTyp = 0
    GenericTyp = 1
    MiniEscBitmaps = MiniEscBitmaps
    ToolWindow.Active = True
    MarginHoriz = 40
    Txt_Top = ''
    Txt_Bottom = ''
  end
  object TElevatorScrollBox
    Left = 12
    Top = 156
    Width = 470
    Height = 490
    BackBitmapTop = 22
    BmlCabin1Door = CabinBitmapsOneDoor
    BmlCabin2Door = CabinBitmapsTwoDoors
    BmlButton = BmlButton
    BmlEscalator = EscBitmaps
    BmlMiniEscalator = MiniEscBitmaps
    NameLabelFont.Charset = DEFAULT_CHARSET
    NameLabelFont.Color = clWhite
    NameLabelFont.Height = -11
    NameLabelFont.Name = 'Tahoma'
    NameLabelFont.Style = [fsBold]
    NameLabelText = 'Group (Tower North)'
    object TElevatorImage
      Left = -63
      Top = 0
      EnableDrag = True
      ControlName = 'Tower North A'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -11
      Font.Name = 'Tahoma'
      Font.Style = []
      TxtLayerName.UseParentColor = False
      TxtLayerName.Color = -16777089
      TxtLayerName.Font.Charset = DEFAULT_CHARSET
      TxtLayerName.Font.Color = clWhite
      TxtLayerName.Font.Height = -13
      TxtLayerName.Font.Name = 'Arial'
      TxtLayerName.Font.Style = [fsBold]
      TxtLayerName.Left = 0
      TxtLayerName.Top = 0
      TxtLayerName.Width = 160
      TxtLayerName.Height = 20
      TxtLayerName.Text = 'Tower North A'
      TxtLayerName.RaiseRect = 20
      TxtLayerName.TextOffset = 84
      TxtLayerName.TextLength = 59
      TxtLayerName.TxtBGColor = -16777089
      TxtLayerName.Visible = True
      NameVisible = True
      MonitorType = 'NEW'
      Angle = 0
      Align = alLeft
      width = 160
      height = 400
      LiftID = 272
      LiftType = ltGroupController
      SikState = []
      RealPos = 0
      RealPosFloor.Strings = (
        '0'
        '4200'
        '8700'
        '12200'
        '15700'
        '19200'
        '22700'
        '26200'
        '29700'
        '33200'
        '36700'
        '40200')
      Direction = dtNone
      DirectionEAZ = dtNone
      EGFloorIndex = 0
      Floor = 0
      EAZText = 'U1'
      FloorTextA.Strings = (
        'U1'
        ' E'
        ' 1'
        ' 2'
        ' 3'
        ' 4'
        ' 5'
        ' 6'
        ' 7'
        ' 8'
        ' 9'
        '10')
      FloorTextB.Strings = (
        'U1'
        ' E'
        ' 1'
        ' 2'
        ' 3'
        ' 4'
        ' 5'
        ' 6'
        ' 7'
        ' 8'
        ' 9'
        '10')
      ButtonConfig.Strings = (
        '$10003'
        '$10001'
        '$10001'
        '$10001'
        '$10001'
        '$10001'
        '$10001'
        '$10001'
        '$10001'
        '$10001'
        '$10001'
        '$10003')
      GrpOffs = 0
      GrpOffsPos = 0
      IsForeign = False
      SpaceLeft = 84
      SpaceRight = 17
      SpaceTop = 60
      SpaceBottom = 40
      ZoomLevel = 2
      ColorBG = -5723992
      FloorLineThick = False
      FloorTextOpt.Font.Charset = DEFAULT_CHARSET
      FloorTextOpt.Font.Color = clWindowText
      FloorTextOpt.Font.Height = -15
      FloorTextOpt.Font.Name = 'Tahoma'
      FloorTextOpt.Font.Style = []
      FloorTextOpt.ShaftLeft = False
      FloorTextOpt.ShaftRight = False
      FloorTextOpt.ShaftCenterLeft = True
      FloorTextOpt.ShaftCenterRight = False
      FloorTextOpt.RenderQuality = 4
      Style = stNone
      FixedFloors = 0
      FixedFloorZero = 0
      FloorFactor = 1.000000000000000000
      RealDeadBottom = 0
      RealDeadTop = 0
      MaxEtagePos = 40200
      MaxEtageIndex = 12
      MaxEGPos = 0
      MaxEGIndex = 0
      MaxShiftPos = 0
      MaxShiftIndex = 0
      MaxEtagePosShifted = 40200
      ViewFloorPos = False
      ViewShaftEx = False
      ViewShaftExAuto = False
      ShowMode = smNormal
      CabinBitmaps = CabinBitmapsTwoDoors
      CabinState = []
      AnimatedInterval = 40
      ButtonBitmaps = BmlButton
      ButtonOpt.IDRPosShaft = True
      ButtonOpt.ADRPosShaft = True
      ButtonOpt.PosIDR_A = 3
      ButtonOpt.PosIDR_B = 3
      ButtonOpt.PosADR_AUP = 0
      ButtonOpt.PosADR_ADN = 43
      ButtonOpt.PosADR_BUP = 0
      ButtonOpt.PosADR_BDN = 26
      ButtonOpt.TextDoorA = 'A'
      ButtonOpt.TextDoorB = 'B'
      ButtonOpt.AutoSize = True
      ButtonOpt.AutoIDRA = True
      ButtonOpt.AutoIDRB = True
      ButtonOpt.AutoADRA1 = False
      ButtonOpt.AutoADRA2 = True
      ButtonOpt.AutoADRB1 = False
      ButtonOpt.AutoADRB2 = True
      TxtLayerEAZ.UseParentColor = False
      TxtLayerEAZ.Color = -16777216
      TxtLayerEAZ.Font.Charset = DEFAULT_CHARSET
      TxtLayerEAZ.Font.Color = clYellow
      TxtLayerEAZ.Font.Height = -19
      TxtLayerEAZ.Font.Name = 'SkyvaneArial'
      TxtLayerEAZ.Font.Style = [fsBold]
      TxtLayerEAZ.Left = 84
      TxtLayerEAZ.Top = 35
      TxtLayerEAZ.Width = 59
      TxtLayerEAZ.Height = 22
      TxtLayerEAZ.Text = 'U1'
      TxtLayerEAZ.RaiseRect = 0
      TxtLayerEAZ.TextOffset = 0
      TxtLayerEAZ.TextLength = 0
      TxtLayerEAZ.TxtBGColor = -16777216
      TxtLayerEAZ.Visible = True
      TxtLayerStatus.UseParentColor = False
      TxtLayerStatus.Font.Charset = DEFAULT_CHARSET
      TxtLayerStatus.Font.Color = clWhite
      TxtLayerStatus.Font.Height = -13
      TxtLayerStatus.Font.Name = 'SkyvaneArial'
      TxtLayerStatus.Font.Style = []
      TxtLayerStatus.RenderQuality = 0
      TxtLayerStatus.Left = 0
      TxtLayerStatus.Top = -20
      TxtLayerStatus.Width = 160
      TxtLayerStatus.Height = 20
      TxtLayerStatus.Text = '------'
      TxtLayerStatus.RaiseRect = 20
      TxtLayerStatus.TextOffset = 84
      TxtLayerStatus.TextLength = 59
      TxtLayerStatus.Visible = True
      TxtLayerSHK.Font.Charset = DEFAULT_CHARSET
      TxtLayerSHK.Font.Color = clBlack
      TxtLayerSHK.Font.Height = -19
      TxtLayerSHK.Font.Name = 'SkyvaneArial'
      TxtLayerSHK.Font.Style = [fsBold]
      TxtLayerSHK.Left = 84
      TxtLayerSHK.Top = -40
      TxtLayerSHK.Width = 59
      TxtLayerSHK.Height = 20
      TxtLayerSHK.Text = #229#229#229#229#229
      TxtLayerSHK.RaiseRect = 0
      TxtLayerSHK.TextOffset = 0
      TxtLayerSHK.TextLength = 0
      TxtLayerSHK.Visible = True
    end
    object TElevatorImage
      Left = 18
      Top = 0
      EnableDrag = True
      ControlName = 'Tower North B'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -11
      Font.Name = 'Tahoma'
      Font.Style = []
      TxtLayerName.UseParentColor = False
      TxtLayerName.Color = -16777089
      TxtLayerName.Font.Charset = DEFAULT_CHARSET
      TxtLayerName.Font.Color = clWhite
      TxtLayerName.Font.Height = -13
      TxtLayerName.Font.Name = 'Arial'
      TxtLayerName.Font.Style = [fsBold]
      TxtLayerName.Left = 0
      TxtLayerName.Top = 0
      TxtLayerName.Width = 79
      TxtLayerName.Height = 20
      TxtLayerName.Text = 'Tower North B'
      TxtLayerName.RaiseRect = 20
      TxtLayerName.TextOffset = 17
      TxtLayerName.TextLength = 59
      TxtLayerName.TxtBGColor = -16777089
      TxtLayerName.Visible = True
      NameVisible = True
      MonitorType = 'NEW'
      Angle = 0
      Align = alLeft
      width = 79
      height = 400
      LiftID = 257
      LiftType = ltGroupLift
      SikState = []
      RealPos = 0
      RealPosFloor.Strings = (
        '0'
        '4200'
        '8700'
        '12200'
        '15700'
        '19200'
        '22700'
        '26200'
        '29700'
        '33200'
        '36700'
        '40200')
      Direction = dtNone
      DirectionEAZ = dtNone
      EGFloorIndex = 0
      Floor = 0
      EAZText = 'U1'
      FloorTextA.Strings = (
        'U1'
        ' E'
        ' 1'
        ' 2'
        ' 3'
        ' 4'
        ' 5'
        ' 6'
        ' 7'
        ' 8'
        ' 9'
        '10')
      FloorTextB.Strings = (
        'U1'
        ' E'
        ' 1'
        ' 2'
        ' 3'
        ' 4'
        ' 5'
        ' 6'
        ' 7'
        ' 8'
        ' 9'
        '10')
      ButtonConfig.Strings = (
        '$00001'
        '$00001'
        '$00001'
        '$00001'
        '$00001'
        '$00001'
        '$00001'
        '$00001'
        '$00001'
        '$00001'
        '$00001'
        '$00001')
      GrpOffs = 0
      GrpOffsPos = 0
      IsForeign = False
      SpaceLeft = 17
      SpaceRight = 3
      SpaceTop = 60
      SpaceBottom = 40
      ZoomLevel = 2
      ColorBG = -5723992
      FloorLineThick = False
      FloorTextOpt.Font.Charset = DEFAULT_CHARSET
      FloorTextOpt.Font.Color = clWindowText
      FloorTextOpt.Font.Height = -15
      FloorTextOpt.Font.Name = 'Tahoma'
      FloorTextOpt.Font.Style = []
      FloorTextOpt.ShaftLeft = False
      FloorTextOpt.ShaftRight = False
      FloorTextOpt.ShaftCenterLeft = False
      FloorTextOpt.ShaftCenterRight = False
      FloorTextOpt.RenderQuality = 4
      Style = stNone
      FixedFloors = 0
      FixedFloorZero = 0
      FloorFactor = 1.000000000000000000
      RealDeadBottom = 0
      RealDeadTop = 0
      MaxEtagePos = 40200
      MaxEtageIndex = 12
      MaxEGPos = 0
      MaxEGIndex = 0
      MaxShiftPos = 0
      MaxShiftIndex = 0
      MaxEtagePosShifted = 40200
      ViewFloorPos = False
      ViewShaftEx = False
      ViewShaftExAuto = False
      ShowMode = smNormal
      CabinBitmaps = CabinBitmapsOneDoor
      CabinState = []
      AnimatedInterval = 20
      ButtonBitmaps = BmlButton
      ButtonOpt.IDRPosShaft = True
      ButtonOpt.ADRPosShaft = True
      ButtonOpt.PosIDR_A = 3
      ButtonOpt.PosIDR_B = 0
      ButtonOpt.PosADR_AUP = 0
      ButtonOpt.PosADR_ADN = 0
      ButtonOpt.PosADR_BUP = 0
      ButtonOpt.PosADR_BDN = 0
      ButtonOpt.TextDoorA = 'A'
      ButtonOpt.TextDoorB = 'B'
      ButtonOpt.AutoSize = True
      ButtonOpt.AutoIDRA = True
      ButtonOpt.AutoIDRB = False
      ButtonOpt.AutoADRA1 = False
      ButtonOpt.AutoADRA2 = False
      ButtonOpt.AutoADRB1 = False
      ButtonOpt.AutoADRB2 = False
      TxtLayerEAZ.UseParentColor = False
      TxtLayerEAZ.Color = -16777216
      TxtLayerEAZ.Font.Charset = DEFAULT_CHARSET
      TxtLayerEAZ.Font.Color = clYellow
      TxtLayerEAZ.Font.Height = -19
      TxtLayerEAZ.Font.Name = 'SkyvaneArial'
      TxtLayerEAZ.Font.Style = [fsBold]
      TxtLayerEAZ.Left = 17
      TxtLayerEAZ.Top = 35
      TxtLayerEAZ.Width = 59
      TxtLayerEAZ.Height = 22
      TxtLayerEAZ.Text = 'U1'
      TxtLayerEAZ.RaiseRect = 0
      TxtLayerEAZ.TextOffset = 0
      TxtLayerEAZ.TextLength = 0
      TxtLayerEAZ.TxtBGColor = -16777216
      TxtLayerEAZ.Visible = True
      TxtLayerStatus.UseParentColor = False
      TxtLayerStatus.Font.Charset = DEFAULT_CHARSET
      TxtLayerStatus.Font.Color = clWhite
      TxtLayerStatus.Font.Height = -13
      TxtLayerStatus.Font.Name = 'SkyvaneArial'
      TxtLayerStatus.Font.Style = []
      TxtLayerStatus.RenderQuality = 0
      TxtLayerStatus.Left = 0
      TxtLayerStatus.Top = -20
      TxtLayerStatus.Width = 79
      TxtLayerStatus.Height = 20
      TxtLayerStatus.Text = '------'
      TxtLayerStatus.RaiseRect = 20
      TxtLayerStatus.TextOffset = 17
      TxtLayerStatus.TextLength = 59
      TxtLayerStatus.Visible = True
      TxtLayerSHK.Font.Charset = DEFAULT_CHARSET
      TxtLayerSHK.Font.Color = clBlack
      TxtLayerSHK.Font.Height = -19
      TxtLayerSHK.Font.Name = 'SkyvaneArial'
      TxtLayerSHK.Font.Style = [fsBold]
      TxtLayerSHK.Left = 17
      TxtLayerSHK.Top = -40
      TxtLayerSHK.Width = 59
      TxtLayerSHK.Height = 20
      TxtLayerSHK.Text = #229#229#229#229#229
      TxtLayerSHK.RaiseRect = 0
      TxtLayerSHK.TextOffset = 0
      TxtLayerSHK.TextLength = 0
      TxtLayerSHK.Visible = True
    end
    object TElevatorImage
      Left = 19
      Top = 0
      EnableDrag = True
      ControlName = 'Tower North C'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -11
      Font.Name = 'Tahoma'
      Font.Style = []
      TxtLayerName.UseParentColor = False
      TxtLayerName.Color = -16777089
      TxtLayerName.Font.Charset = DEFAULT_CHARSET
      TxtLayerName.Font.Color = clWhite
      TxtLayerName.Font.Height = -13
      TxtLayerName.Font.Name = 'Arial'
      TxtLayerName.Font.Style = [fsBold]
      TxtLayerName.Left = 0
      TxtLayerName.Top = 0
      TxtLayerName.Width = 79
      TxtLayerName.Height = 20
      TxtLayerName.Text = 'Tower North C'
      TxtLayerName.RaiseRect = 20
      TxtLayerName.TextOffset = 17
      TxtLayerName.TextLength = 59
      TxtLayerName.TxtBGColor = -16777089
      TxtLayerName.Visible = True
      NameVisible = True
      MonitorType = 'NEW'
      Angle = 0
      Align = alLeft
      width = 79
      height = 400
      LiftID = 258
      LiftType = ltGroupLift
      SikState = []
      RealPos = 0
      RealPosFloor.Strings = (
        '0'
        '4200'
        '8700'
        '12200'
        '15700'
        '19200'
        '22700'
        '26200'
        '29700'
        '33200'
        '36700'
        '40200')
      Direction = dtNone
      DirectionEAZ = dtNone
      EGFloorIndex = 0
      Floor = 0
      EAZText = 'U1'
      FloorTextA.Strings = (
        'U1'
        ' E'
        ' 1'
        ' 2'
        ' 3'
        ' 4'
        ' 5'
        ' 6'
        ' 7'
        ' 8'
        ' 9'
        '10')
      FloorTextB.Strings = (
        'U1'
        ' E'
        ' 1'
        ' 2'
        ' 3'
        ' 4'
        ' 5'
        ' 6'
        ' 7'
        ' 8'
        ' 9'
        '10')
      ButtonConfig.Strings = (
        '$00001'
        '$00001'
        '$00001'
        '$00001'
        '$00001'
        '$00001'
        '$00001'
        '$00001'
        '$00001'
        '$00001'
        '$00001'
        '$00001')
      GrpOffs = 0
      GrpOffsPos = 0
      IsForeign = False
      SpaceLeft = 17
      SpaceRight = 3
      SpaceTop = 60
      SpaceBottom = 40
      ZoomLevel = 2
      ColorBG = -5723992
      FloorLineThick = False
      FloorTextOpt.Font.Charset = DEFAULT_CHARSET
      FloorTextOpt.Font.Color = clWindowText
      FloorTextOpt.Font.Height = -15
      FloorTextOpt.Font.Name = 'Tahoma'
      FloorTextOpt.Font.Style = []
      FloorTextOpt.ShaftLeft = False
      FloorTextOpt.ShaftRight = False
      FloorTextOpt.ShaftCenterLeft = False
      FloorTextOpt.ShaftCenterRight = False
      FloorTextOpt.RenderQuality = 4
      Style = stNone
      FixedFloors = 0
      FixedFloorZero = 0
      FloorFactor = 1.000000000000000000
      RealDeadBottom = 0
      RealDeadTop = 0
      MaxEtagePos = 40200
      MaxEtageIndex = 12
      MaxEGPos = 0
      MaxEGIndex = 0
      MaxShiftPos = 0
      MaxShiftIndex = 0
      MaxEtagePosShifted = 40200
      ViewFloorPos = False
      ViewShaftEx = False
      ViewShaftExAuto = False
      ShowMode = smNormal
      CabinBitmaps = CabinBitmapsOneDoor
      CabinState = []
      AnimatedInterval = 20
      ButtonBitmaps = BmlButton
      ButtonOpt.IDRPosShaft = True
      ButtonOpt.ADRPosShaft = True
      ButtonOpt.PosIDR_A = 3
      ButtonOpt.PosIDR_B = 0
      ButtonOpt.PosADR_AUP = 0
      ButtonOpt.PosADR_ADN = 0
      ButtonOpt.PosADR_BUP = 0
      ButtonOpt.PosADR_BDN = 0
      ButtonOpt.TextDoorA = 'A'
      ButtonOpt.TextDoorB = 'B'
      ButtonOpt.AutoSize = True
      ButtonOpt.AutoIDRA = True
      ButtonOpt.AutoIDRB = False
      ButtonOpt.AutoADRA1 = False
      ButtonOpt.AutoADRA2 = False
      ButtonOpt.AutoADRB1 = False
      ButtonOpt.AutoADRB2 = False
      TxtLayerEAZ.UseParentColor = False
      TxtLayerEAZ.Color = -16777216
      TxtLayerEAZ.Font.Charset = DEFAULT_CHARSET
      TxtLayerEAZ.Font.Color = clYellow
      TxtLayerEAZ.Font.Height = -19
      TxtLayerEAZ.Font.Name = 'SkyvaneArial'
      TxtLayerEAZ.Font.Style = [fsBold]
      TxtLayerEAZ.Left = 17
      TxtLayerEAZ.Top = 35
      TxtLayerEAZ.Width = 59
      TxtLayerEAZ.Height = 22
      TxtLayerEAZ.Text = 'U1'
      TxtLayerEAZ.RaiseRect = 0
      TxtLayerEAZ.TextOffset = 0
      TxtLayerEAZ.TextLength = 0
      TxtLayerEAZ.TxtBGColor = -16777216
      TxtLayerEAZ.Visible = True
      TxtLayerStatus.UseParentColor = False
      TxtLayerStatus.Font.Charset = DEFAULT_CHARSET
      TxtLayerStatus.Font.Color = clWhite
      TxtLayerStatus.Font.Height = -13
      TxtLayerStatus.Font.Name = 'SkyvaneArial'
      TxtLayerStatus.Font.Style = []
      TxtLayerStatus.RenderQuality = 0
      TxtLayerStatus.Left = 0
      TxtLayerStatus.Top = -20
      TxtLayerStatus.Width = 79
      TxtLayerStatus.Height = 20
      TxtLayerStatus.Text = '------'
      TxtLayerStatus.RaiseRect = 20
      TxtLayerStatus.TextOffset = 17
      TxtLayerStatus.TextLength = 59
      TxtLayerStatus.Visible = True
      TxtLayerSHK.Font.Charset = DEFAULT_CHARSET
      TxtLayerSHK.Font.Color = clBlack
      TxtLayerSHK.Font.Height = -19
      TxtLayerSHK.Font.Name = 'SkyvaneArial'
      TxtLayerSHK.Font.Style = [fsBold]
      TxtLayerSHK.Left = 17
      TxtLayerSHK.Top = -40
      TxtLayerSHK.Width = 59
      TxtLayerSHK.Height = 20
      TxtLayerSHK.Text = #229#229#229#229#229
      TxtLayerSHK.RaiseRect = 0
      TxtLayerSHK.TextOffset = 0
      TxtLayerSHK.TextLength = 0
      TxtLayerSHK.Visible = True
    end
    object TElevatorImage
      Left = 20
      Top = 0
      EnableDrag = True
      ControlName = 'Tower North D'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -11
      Font.Name = 'Tahoma'
      Font.Style = []
      TxtLayerName.UseParentColor = False
      TxtLayerName.Color = -16777089
      TxtLayerName.Font.Charset = DEFAULT_CHARSET
      TxtLayerName.Font.Color = clWhite
      TxtLayerName.Font.Height = -13
      TxtLayerName.Font.Name = 'Arial'
      TxtLayerName.Font.Style = [fsBold]
      TxtLayerName.Left = 0
      TxtLayerName.Top = 0
      TxtLayerName.Width = 103
      TxtLayerName.Height = 20
      TxtLayerName.Text = 'Tower North D'
      TxtLayerName.RaiseRect = 20
      TxtLayerName.TextOffset = 17
      TxtLayerName.TextLength = 59
      TxtLayerName.TxtBGColor = -16777089
      TxtLayerName.Visible = True
      NameVisible = True
      MonitorType = 'NEW'
      Angle = 0
      Align = alLeft
      width = 103
      height = 400
      LiftID = 259
      LiftType = ltGroupLift
      SikState = []
      RealPos = 0
      RealPosFloor.Strings = (
        '0'
        '4200'
        '8700'
        '12200'
        '15700'
        '19200'
        '22700'
        '26200'
        '29700'
        '33200'
        '36700'
        '40200')
      Direction = dtNone
      DirectionEAZ = dtNone
      EGFloorIndex = 0
      Floor = 0
      EAZText = 'U1'
      FloorTextA.Strings = (
        'U1'
        ' E'
        ' 1'
        ' 2'
        ' 3'
        ' 4'
        ' 5'
        ' 6'
        ' 7'
        ' 8'
        ' 9'
        '10')
      FloorTextB.Strings = (
        'U1'
        ' E'
        ' 1'
        ' 2'
        ' 3'
        ' 4'
        ' 5'
        ' 6'
        ' 7'
        ' 8'
        ' 9'
        '10')
      ButtonConfig.Strings = (
        '$00001'
        '$00001'
        '$00001'
        '$00001'
        '$00001'
        '$00001'
        '$00001'
        '$00001'
        '$00001'
        '$00001'
        '$00001'
        '$00001')
      GrpOffs = 0
      GrpOffsPos = 0
      IsForeign = False
      SpaceLeft = 17
      SpaceRight = 27
      SpaceTop = 60
      SpaceBottom = 40
      ZoomLevel = 2
      ColorBG = -5723992
      FloorLineThick = False
      FloorTextOpt.Font.Charset = DEFAULT_CHARSET
      FloorTextOpt.Font.Color = clWindowText
      FloorTextOpt.Font.Height = -15
      FloorTextOpt.Font.Name = 'Tahoma'
      FloorTextOpt.Font.Style = []
      FloorTextOpt.ShaftLeft = False
      FloorTextOpt.ShaftRight = False
      FloorTextOpt.ShaftCenterLeft = False
      FloorTextOpt.ShaftCenterRight = True
      FloorTextOpt.RenderQuality = 4
      Style = stNone
      FixedFloors = 0
      FixedFloorZero = 0
      FloorFactor = 1.000000000000000000
      RealDeadBottom = 0
      RealDeadTop = 0
      MaxEtagePos = 40200
      MaxEtageIndex = 12
      MaxEGPos = 0
      MaxEGIndex = 0
      MaxShiftPos = 0
      MaxShiftIndex = 0
      MaxEtagePosShifted = 40200
      ViewFloorPos = False
      ViewShaftEx = False
      ViewShaftExAuto = False
      ShowMode = smNormal
      CabinBitmaps = CabinBitmapsOneDoor
      CabinState = []
      AnimatedInterval = 20
      ButtonBitmaps = BmlButton
      ButtonOpt.IDRPosShaft = True
      ButtonOpt.ADRPosShaft = True
      ButtonOpt.PosIDR_A = 3
      ButtonOpt.PosIDR_B = 0
      ButtonOpt.PosADR_AUP = 0
      ButtonOpt.PosADR_ADN = 0
      ButtonOpt.PosADR_BUP = 0
      ButtonOpt.PosADR_BDN = 0
      ButtonOpt.TextDoorA = 'A'
      ButtonOpt.TextDoorB = 'B'
      ButtonOpt.AutoSize = True
      ButtonOpt.AutoIDRA = True
      ButtonOpt.AutoIDRB = False
      ButtonOpt.AutoADRA1 = False
      ButtonOpt.AutoADRA2 = False
      ButtonOpt.AutoADRB1 = False
      ButtonOpt.AutoADRB2 = False
      TxtLayerEAZ.UseParentColor = False
      TxtLayerEAZ.Color = -16777216
      TxtLayerEAZ.Font.Charset = DEFAULT_CHARSET
      TxtLayerEAZ.Font.Color = clYellow
      TxtLayerEAZ.Font.Height = -19
      TxtLayerEAZ.Font.Name = 'SkyvaneArial'
      TxtLayerEAZ.Font.Style = [fsBold]
      TxtLayerEAZ.Left = 17
      TxtLayerEAZ.Top = 35
      TxtLayerEAZ.Width = 59
      TxtLayerEAZ.Height = 22
      TxtLayerEAZ.Text = 'U1'
      TxtLayerEAZ.RaiseRect = 0
      TxtLayerEAZ.TextOffset = 0
      TxtLayerEAZ.TextLength = 0
      TxtLayerEAZ.TxtBGColor = -16777216
      TxtLayerEAZ.Visible = True
      TxtLayerStatus.UseParentColor = False
      TxtLayerStatus.Font.Charset = DEFAULT_CHARSET
      TxtLayerStatus.Font.Color = clWhite
      TxtLayerStatus.Font.Height = -13
      TxtLayerStatus.Font.Name = 'SkyvaneArial'
      TxtLayerStatus.Font.Style = []
      TxtLayerStatus.RenderQuality = 0
      TxtLayerStatus.Left = 0
      TxtLayerStatus.Top = -20
      TxtLayerStatus.Width = 103
      TxtLayerStatus.Height = 20
      TxtLayerStatus.Text = '------'
      TxtLayerStatus.RaiseRect = 20
      TxtLayerStatus.TextOffset = 17
      TxtLayerStatus.TextLength = 59
      TxtLayerStatus.Visible = True
      TxtLayerSHK.Font.Charset = DEFAULT_CHARSET
      TxtLayerSHK.Font.Color = clBlack
      TxtLayerSHK.Font.Height = -19
      TxtLayerSHK.Font.Name = 'SkyvaneArial'
      TxtLayerSHK.Font.Style = [fsBold]
      TxtLayerSHK.Left = 17
      TxtLayerSHK.Top = -40
      TxtLayerSHK.Width = 59
      TxtLayerSHK.Height = 20
      TxtLayerSHK.Text = #229#229#229#229#229
      TxtLayerSHK.RaiseRect = 0
      TxtLayerSHK.TextOffset = 0
      TxtLayerSHK.TextLength = 0
      TxtLayerSHK.Visible = True
    end
  end
end
