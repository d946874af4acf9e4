#!/usr/bin/env python3
"""Writes cdoperationgui.ui, the form of the CD operation window.

The ten pages share a handful of widget kinds (statistics tables, zone tables, zone mode
tables, profile histograms, the zone position histogram, the actuator profile tabs and the
page header); each is written once below and the pages are put together from them. The
generated form is committed, so the build needs no Python:

    python3 plugins/gui/cdoperationgui/makeform.py > plugins/gui/cdoperationgui/cdoperationgui.ui
"""

from xml.sax.saxutils import escape

QRC = "cdoperationgui.qrc"
ICON = ":/cdoperationgui/cdoperationgui.png"
ALARM_ICON = ":/translations/icons/warning-icon-hi.png"

STATS_ROWS = ["1ST", "LAST", "MAX", "AVRG", "MIN", "DIFF", "2SIG", "DIFF[%]", "2SIG[%]"]
REEL_COLUMNS = ["ReelNo.", "Scans", "Auto[%]", "CDmax", "CDavrg", "CDmin", "CD2sig", "MDmax",
                "MDavrg", "MDmin", "MD2sig", "TOTmax", "TOTavrg", "TOTmin", "TOT2sig", "RES2sig"]
MODE_ITEMS = ["Auto", "Remote", "Manual", "Local"]
ZONE_STATUS_ITEMS = ("OK;ZONE IN LOCAL;ZONE FAILED;POSITIONING ERROR;SPARE ERROR;"
                     "UPPER ACTUATOR LIMIT;LOWER ACTUATOR LIMIT;UPPER CONTROL LIMIT;"
                     "LOWER CONTROL LIMIT;UPPER BENDING LIMIT;LOWER BENDING LIMIT;"
                     "ZONE OPEN CIRCUIT;ZONE SHORT CIRCUIT")
ALARM_HISTORY_HEADER = "Date & Time" + " " * 18 + "Type" + " " * 5 + "Message"

RED = (192, 0, 0, 180)
DARK_BLUE = (0, 0, 192, 180)
LIGHT_BLUE = (0, 192, 255, 180)
LIGHT_YELLOW = (255, 255, 127, 180)
GREY = (128, 128, 128, 255)

CUSTOM = {
    "TarnAutoConnectWidget": "QWidget",
    "TarnLabelWidget": "QLabel",
    "TarnTableWidget": "QTableWidget",
    "TarnComboBoxWidget": "QComboBox",
    "TarnNumericWidget": "QDoubleSpinBox",
    "TarnSliderWidget": "QSlider",
    "TarnGroupBoxWidget": "QGroupBox",
    "TarnLineEditWidget": "QLineEdit",
    "TarnCheckBoxWidget": "QCheckBox",
    "TarnHistogramWidget": "QwtPlot",
    "TarnPushButtonWidget": "QPushButton",
    "TarnColorMapWidget": "QwtPlot",
    "TarnAnalogPlotWidget": "QwtPlot",
}

# ---------------------------------------------------------------- property values


def s(text, notr=False):
    if not text:
        return '<string notr="true"/>' if notr else "<string/>"
    return '<string%s>%s</string>' % (' notr="true"' if notr else "", escape(text))


def b(v):
    return "<bool>%s</bool>" % ("true" if v else "false")


def n(v):
    return "<number>%d</number>" % v


def d(v):
    return "<double>%s</double>" % repr(float(v))


def enum(v):
    return "<enum>%s</enum>" % v


def st(v):
    return "<set>%s</set>" % v


def color(rgba):
    r, g, bl, a = rgba
    return '<color alpha="%d"><red>%d</red><green>%d</green><blue>%d</blue></color>' % (a, r, g, bl)


def brush(rgba, style="SolidPattern"):
    return '<brush brushstyle="%s">%s</brush>' % (style, color(rgba))


def font(size=None, bold=None):
    parts = []
    if size is not None:
        parts.append("<pointsize>%d</pointsize>" % size)
    if bold is not None:
        parts.append("<weight>%d</weight><bold>%s</bold>" % (75 if bold else 50, "true" if bold else "false"))
    return "<font>%s</font>" % "".join(parts)


def size(w, h):
    return "<size><width>%d</width><height>%d</height></size>" % (w, h)


def white_button_palette():
    groups = "".join('<%s><colorrole role="Button">%s</colorrole></%s>' % (g, brush((255, 255, 255, 255)), g)
                     for g in ("active", "inactive", "disabled"))
    return "<palette>%s</palette>" % groups


# ---------------------------------------------------------------- tree


class W:
    """A widget, layout or spacer of the form."""

    def __init__(self, kind, cls, name, props=None, children=None, attrs=None, extra=""):
        self.kind, self.cls, self.name = kind, cls, name
        self.props = props or []
        self.children = children or []
        self.attrs = attrs or []
        self.extra = extra

    def xml(self, ind):
        p = " " * ind
        out = []
        if self.kind == "spacer":
            out.append('%s<spacer name="%s">' % (p, self.name))
        else:
            out.append('%s<%s class="%s" name="%s">' % (p, self.kind, self.cls, self.name))
        for name, value in self.attrs:
            out.append('%s <attribute name="%s">%s</attribute>' % (p, name, value))
        for prop in self.props:
            name, value = prop[0], prop[1]
            std = ' stdset="0"' if len(prop) > 2 and prop[2] else ""
            out.append('%s <property name="%s"%s>%s</property>' % (p, name, std, value))
        if self.extra:
            out.append(self.extra(ind + 1) if callable(self.extra) else self.extra)
        for child in self.children:
            if self.kind == "layout":
                cell, item = child if isinstance(child, tuple) else ("", child)
                out.append("%s <item%s>" % (p, cell))
                out.append(item.xml(ind + 2))
                out.append("%s </item>" % p)
            else:
                out.append(child.xml(ind + 1))
        out.append("%s</%s>" % (p, "spacer" if self.kind == "spacer" else self.kind))
        return "\n".join(out)


def widget(cls, name, props=None, children=None, attrs=None, extra=""):
    return W("widget", cls, name, props, children, attrs, extra)


def layout(cls, name, children, props=None):
    return W("layout", cls, name, props, children)


def cell(row, col, item, rowspan=1, colspan=1):
    span = ""
    if rowspan != 1:
        span += ' rowspan="%d"' % rowspan
    if colspan != 1:
        span += ' colspan="%d"' % colspan
    return (' row="%d" column="%d"%s' % (row, col, span), item)


_spacers = [0]


def spacer(horizontal=False, w=20, h=40, policy="Expanding", name=None):
    _spacers[0] += 1
    name = name or ("horizontalSpacer_%d" if horizontal else "verticalSpacer_%d") % _spacers[0]
    return W("spacer", None, name, [
        ("orientation", enum("Qt::Horizontal" if horizontal else "Qt::Vertical")),
        ("sizeType", enum("QSizePolicy::" + policy)),
        ("sizeHint", size(w, h), True),
    ])


def tab(name, title, child_layout, icon=None):
    attrs = []
    if icon:
        attrs.append(("icon", "<iconset><normaloff>%s</normaloff>%s</iconset>" % (icon, icon)))
    attrs.append(("title", s(title)))
    return widget("QWidget", name, attrs=attrs, children=[child_layout])


def tabs(name, pages, current, props=None):
    return widget("QTabWidget", name, [("currentIndex", n(current))] + (props or []), children=pages)


def label(name, text, props=None):
    return widget("QLabel", name, [("text", s(text))] + (props or []))


def bound(name, extra=None):
    return [("name", s(name, notr=True), True)] + (extra or [])


# ---------------------------------------------------------------- shared widget kinds


def header_items(rows=None, columns=None, item_props=None):
    """Header items of a table: each <row>/<column> is a template the widget keeps."""
    def xml(ind):
        p = " " * ind
        out = []
        for tag, texts in (("row", rows or []), ("column", columns or [])):
            for t in texts:
                props = ['<property name="text">%s</property>' % s(t)]
                for key, value in (item_props(tag, t) if item_props else []):
                    props.append('<property name="%s">%s</property>' % (key, value))
                out.append("%s<%s>%s</%s>" % (p, tag, "".join(props), tag))
        return "\n".join(out)
    return xml


def page_header(layout_name, title_name, title, customer_name, bold=False):
    """The header row of every page: the page title and the installation's customer name."""
    f = font(16, True) if bold else font(16)
    frame = [("frameShape", enum("QFrame::Box")), ("frameShadow", enum("QFrame::Raised"))]
    return layout("QHBoxLayout", layout_name, [
        label(title_name, title, [("font", f)] + frame),
        widget("TarnLabelWidget", customer_name, [("font", f)] + frame + [
            ("text", s("Customer Name", notr=True)),
            ("scaledContents", b(False)),
            ("alignment", st("Qt::AlignRight|Qt::AlignTrailing|Qt::AlignVCenter")),
        ] + bound(".CustomerName", [("index", n(0), True)])),
    ])


def stats_table(name, pub, header, ten_rows, header_shown, props=None, more=None):
    """One column of statistics of a profile, element k in row k; read-only."""
    rows = STATS_ROWS + (["DELTA[s]"] if ten_rows else [])
    return widget("TarnTableWidget", name, (props or []) + [
        ("editTriggers", st("QAbstractItemView::NoEditTriggers")),
    ] + bound(pub, (more or []) + [("swapRowsAndColumns", b(True), True)]),
        attrs=[("horizontalHeaderVisible", b(header_shown)),
               ("horizontalHeaderStretchLastSection", b(True))],
        extra=header_items(rows, [header]))


def zone_table(name, pub, header, editable, template="zone #", props=None, attrs=None, more=None):
    """One row per zone (or databox) of a per-zone array; editable ones write the edited zone."""
    p = list(props or [])
    if not editable:
        p.append(("editTriggers", st("QAbstractItemView::NoEditTriggers")))
    p += bound(pub, [("swapRowsAndColumns", b(True), True)] +
               ([("tableEditable", b(True), True)] if editable else []) + (more or []))
    a = attrs if attrs is not None else [("horizontalHeaderVisible", b(False)),
                                         ("horizontalHeaderStretchLastSection", b(True))]
    return widget("TarnTableWidget", name, p, attrs=a, extra=header_items([template], [header]))


def zone_mode_table(name, header, props=None, attrs=None):
    """A zone table of the zone modes: a combo box per zone writing 0 Auto ... 3 Local."""
    return zone_table(name, ".Actuator.ZoneMode", header, True, props=props, attrs=attrs, more=[
        ("itemsAsComboBox", b(True), True),
        ("itemsStringList", s(";".join(MODE_ITEMS)), True),
    ])


def profile_histogram(name, pub, ymin, ymax, rgba, centered, ignore_zeros, min_scale, grid, xtitle, ytitle,
                      extra=None):
    """A histogram of one profile array; with a grid the operator drags bars to new values."""
    props = [("font", font(bold=False))] + bound(pub, [
        ("index", n(0), True), ("count", n(0), True),
        ("color1", color(rgba), True),
    ] + (extra or []) + [
        ("minimumY", d(ymin), True), ("maximumY", d(ymax), True),
        ("centered", b(centered), True), ("ignoreZeros", b(ignore_zeros), True),
        ("minScaleWidth", n(min_scale), True),
    ])
    if grid is not None:
        props += [("pickerGrid", d(grid), True), ("pickerActive", b(True), True)]
    props += [("xAxisTitle", s(xtitle), True), ("yAxisTitle", s(ytitle), True)]
    return widget("TarnHistogramWidget", name, props)


def zone_position_histogram(name, min_scale, ytitle, grid=1):
    """Setpoints and feedbacks of every zone, zones off auto hatched, zones in trouble yellow."""
    props = [("font", font(bold=False))] + bound(".Actuator.Setpoint.Array;.Actuator.Feedback.Array", [
        ("index", n(0), True), ("count", n(0), True),
        ("modeName", s(".Actuator.ZoneMode", notr=True), True),
        ("stateName", s(".Actuator.ZoneStatus", notr=True), True),
        ("color1", color(RED), True), ("color2", color(LIGHT_BLUE), True),
        ("modeBrush", brush((0, 0, 0, 255), "BDiagPattern"), True),
        ("stateBrush", brush(LIGHT_YELLOW), True),
        ("minimumY", d(0), True), ("maximumY", d(100), True),
        ("centered", b(False), True), ("ignoreZeros", b(False), True),
        ("minScaleWidth", n(min_scale), True),
        ("pickerGrid", d(grid), True), ("pickerActive", b(True), True),
        ("xAxisTitle", s("Actuator Zones"), True), ("yAxisTitle", s(ytitle), True),
    ])
    return widget("TarnHistogramWidget", name, props)


def actuator_profile_tabs(name, suffix, current, props=None):
    """Setpoints (editable), feedbacks, zone modes and setpoint statistics of the actuators."""
    def page(pname, title, table):
        return tab(pname + suffix, title, layout("QVBoxLayout", "verticalLayout" + pname[3:] + suffix, [table]))
    return tabs(name, [
        page("tabActuatorSetpointArray", "setpoint",
             zone_table("tarnTableActuatorSetpointArray" + suffix, ".Actuator.Setpoint.Array",
                        "setpoint positions", True)),
        page("tabActuatorFeedbackArray", "feedback",
             zone_table("tarnTableActuatorFeedbackArray" + suffix, ".Actuator.Feedback.Array",
                        "feedback positions", False)),
        page("tabActuatorProfileMode", "mode", zone_mode_table("tarnTableOperationZoneModeSet" + suffix, "Mode Set")),
        page("tabActuatorStatistics", "stat.",
             stats_table("tarnTableActuatorSetpointStats" + suffix, ".Actuator.Setpoint.Stats", "actuator profile",
                         True, False, more=[("index", n(0), True), ("count", n(0), True)])),
    ], current, [("maximumSize", size(200, 16777215))] + (props or []))


def mode_combo(name):
    # No item is current until the mode arrives: an operator never reads a mode that is unknown.
    return widget("TarnComboBoxWidget", name, [
        ("palette", white_button_palette()),
        ("currentIndex", n(-1)),
    ] + bound(".Actuator.GlobalMode"), extra=lambda ind: "\n".join(
        "%s<item><property name=\"text\">%s</property></item>" % (" " * ind, s(t)) for t in MODE_ITEMS))


def value_label(name, pub, fmt, more=None):
    return widget("TarnLabelWidget", name, [
        ("autoFillBackground", b(True)),
        ("frameShape", enum("QFrame::StyledPanel")),
        ("frameShadow", enum("QFrame::Sunken")),
        ("text", s("0", notr=True)),
    ] + (more or []) + bound(pub, [("formatString", s(fmt, notr=True), True)]))


def section_label(name, text):
    return label(name, text, [("font", font(12, True))])


def push_button(name, pub, text, more=None):
    return widget("TarnPushButtonWidget", name, [("text", s(text))] + bound(pub, more))


def editable_combo(name, pub, initial=None):
    items = ""
    if initial:
        items = lambda ind: "%s<item><property name=\"text\">%s</property></item>" % (" " * ind, s(initial, notr=True))
    return widget("TarnComboBoxWidget", name, [
        ("editable", b(True)), ("maxVisibleItems", n(20)), ("maxCount", n(20)),
        ("insertPolicy", enum("QComboBox::NoInsert")),
        ("currentIndex", n(-1)),
    ] + bound(pub), extra=items)


# ---------------------------------------------------------------- page 1: Overview


def overview():
    operation = layout("QGridLayout", "gridLayoutCdControlOperation", [
        cell(0, 0, label("labelActuatorGlobalMode", "CD operation mode:")),
        cell(0, 1, W("widget", "TarnComboBoxWidget", "tarnComboBoxActuatorGlobalMode",
                     [("maximumSize", size(100, 16777215))] + mode_combo("x").props,
                     extra=mode_combo("x").extra)),
        cell(1, 0, label("labelCdControlAverage", "CD control average:")),
        cell(1, 1, widget("TarnNumericWidget", "tarnNumericCdControlAverage", [
            ("specialValueText", s("", notr=True)), ("decimals", n(0)),
            ("minimum", d(0)), ("maximum", d(100)),
        ] + bound(".CdControl.Position.Average"))),
        cell(2, 0, label("labelMachineTransportDelay", "Transport delay [s]:")),
        cell(2, 1, value_label("tarnLabelMachineTransportDelay", ".Machine.TransportDelay", "f.0")),
        cell(3, 0, label("labelMachineRemainingDelay", "Remaining delay [s]:")),
        cell(3, 1, value_label("tarnLabelMachineRemainingDelay", ".Machine.RemainingDelay", "f.0")),
        cell(4, 0, label("labelCdControlCounter", "CD control counter:")),
        cell(4, 1, value_label("tarnLabelCdControlCounter", ".CdControl.Counter", "f.0")),
    ])
    scanner = layout("QGridLayout", "gridLayoutScannerPosition", [
        cell(0, 0, label("labelScannerPosition", "Scanner position:")),
        cell(0, 1, widget("TarnSliderWidget", "tarnSliderScannerPosition", [
            ("minimumSize", size(130, 0)), ("maximum", n(1)), ("orientation", enum("Qt::Horizontal")),
        ] + bound(".Scanner.Position", [("readOnly", b(True), True), ("autoRange", b(True), True)]))),
    ])
    mixing = widget("TarnGroupBoxWidget", "tarnGroupBoxProfileMixing", [
        ("title", s("", notr=True)), ("flat", b(False)),
    ] + bound(".CdControl.ActuatorType", [("values", s("4,5", notr=True), True)]), children=[
        layout("QGridLayout", "gridLayoutProfileMixing", [
            cell(0, 0, label("labelScannerProfileMixing", "Dry/Basis Weight:")),
            cell(0, 1, widget("TarnSliderWidget", "tarnSliderScannerProfileMixing", [
                ("minimum", n(0)), ("maximum", n(100)), ("orientation", enum("Qt::Horizontal")),
            ] + bound(".Scanner.Profile.Mixing"))),
        ])])
    machine = layout("QGridLayout", "gridLayoutMachineParameters", [
        cell(0, 0, label("labelMachineGradeCode", "Machine Grade Code:")),
        cell(0, 1, widget("TarnLineEditWidget", "tarnLineEditMachineGradeCode", [
            ("maximumSize", size(100, 16777215)), ("text", s("", notr=True)),
        ] + bound(".Grade.CurrentCode"))),
        cell(1, 0, label("labelMachineReelSpeed", "Reel speed [m/min]:")),
        cell(1, 1, widget("TarnLineEditWidget", "tarnLineEditMachineReelSpeed", [
            ("maximumSize", size(100, 16777215)), ("text", s("0", notr=True)),
        ] + bound(".Machine.ReelSpeed"))),
    ])

    def calc_box(name, values, label_name, text, value_name, pub):
        return widget("TarnGroupBoxWidget", name, [("title", s("", notr=True))] + bound(
            ".Machine.FlowRatio.CalcMode", [("values", s(values, notr=True), True)]), children=[
            layout("QGridLayout", "gridLayout" + name[len("tarnGroupBox"):], [
                cell(0, 0, label(label_name, text)),
                cell(0, 1, value_label(value_name, pub, "f.1")),
            ])])
    dilution = widget("TarnGroupBoxWidget", "tarnGroupBoxDilutionPVs", [
        ("title", s("", notr=True)), ("flat", b(True)),
    ] + bound(".CdControl.ActuatorType", [("values", s("5", notr=True), True)]), children=[
        layout("QVBoxLayout", "verticalLayoutDilutionPVs", [
            calc_box("tarnGroupBoxPressureDifference", "0", "labelMachinePressureDiff", "Pressure Diff. [kPa]:",
                     "tarnLabelMachinePressureDiff", ".Machine.PressureDiff"),
            calc_box("tarnGroupBoxMachineFlowRatio", "1,2,3", "labelMachineFlowRatio", "Dilution Flow Ratio [%]:",
                     "tarnLabelMachineFlowRatio", ".Machine.FlowRatio.LcHc"),
        ])])

    def link_box(name, text, pub, more=None):
        return widget("TarnCheckBoxWidget", name, [("text", s(text))] + (more or []) +
                      bound(pub, [("readOnly", b(True), True)]))
    communication = [
        link_box("tarnCheckBoxActuatorLinkHeartBeat", "Actuator Link OK", ".Actuator.Link.StatusOK"),
        link_box("tarnCheckBoxScannerLinkHeartBeat", "Scanner Link OK", ".Scanner.Link.StatusOK"),
        widget("TarnCheckBoxWidget", "tarnCheckBoxMachineSheetBreak", [
            ("text", s("Paper On Reel")), ("checked", b(True)),
        ] + bound(".Machine.SheetBreak", [("readOnly", b(True), True), ("inverted", b(True), True)])),
    ]
    quality = widget("TarnTableWidget", "tarnTableOverviewMappedErrorProfileStats", [
        ("minimumSize", size(0, 230)), ("maximumSize", size(240, 230)),
        ("editTriggers", st("QAbstractItemView::NoEditTriggers")),
    ] + bound(".MappedErrorProfile.Stats", [("swapRowsAndColumns", b(True), True)]),
        attrs=[("horizontalHeaderVisible", b(True)), ("horizontalHeaderStretchLastSection", b(True)),
               ("verticalHeaderDefaultSectionSize", n(22))],
        extra=header_items(STATS_ROWS, ["mapped error profile"]))
    left = layout("QVBoxLayout", "verticalLayoutOverviewLeft", [
        section_label("labelCdControlQuality", "CD Control Quality:"),
        quality,
        spacer(h=10, policy="Fixed"),
        section_label("labelCdControlOperation", "CD Control Operation:"),
        operation,
        scanner,
        mixing,
        spacer(h=10, policy="Fixed"),
        section_label("labelMachineParameters", "Machine Parameters:"),
        machine,
        dilution,
        spacer(h=10, policy="Fixed"),
        section_label("labelCdControlCommunication", "CD Control Communication:"),
    ] + communication + [spacer()])
    scroll = widget("QScrollArea", "scrollAreaOverviewLeft", [
        ("minimumSize", size(330, 0)),
        ("horizontalScrollBarPolicy", enum("Qt::ScrollBarAlwaysOff")),
        ("widgetResizable", b(True)),
    ], children=[widget("QWidget", "scrollAreaWidgetContentsOverviewLeft", children=[left])])
    right = layout("QVBoxLayout", "verticalLayoutOverviewRight", [
        W("widget", "TarnHistogramWidget", "tarnHistogramOverviewMappedErrorProfile",
          [("minimumSize", size(500, 0))] + profile_histogram(
              "x", ".MappedErrorProfile.Array", -5, 5, RED, False, False, 100, None,
              "Actuator Zones", "Mapped Error Profile").props),
        W("widget", "TarnHistogramWidget", "tarnHistogramOverviewActuatorSetpoints",
          [("minimumSize", size(420, 0))] + zone_position_histogram(
              "x", 100, "Zone Setpoints & Feedbacks").props),
    ])
    body = layout("QHBoxLayout", "horizontalLayoutOverviewBody", [scroll, spacer(True, 10, 20, "Fixed"), right])
    return tab("tabOverview", "Overview", layout("QVBoxLayout", "verticalLayoutOverview", [
        page_header("horizontalLayoutOverviewHeader", "labelOverviewTitle", "Tarn CD Operation Overview Page",
                    "tarnLabelOverviewCustomerName"),
        body,
    ]))


# ---------------------------------------------------------------- pages 2 and 3: profiles


def bold9(text, name):
    return label(name, text, [("font", font(9, True))])


def operation_profiles():
    target_tabs = tabs("tabWidgetMappedTargetProfile", [
        tab("tabMappedTargetProfileArray", "target", layout("QVBoxLayout", "verticalLayoutMappedTargetProfileArray", [
            zone_table("tarnTableMappedTargetProfileArray", ".MappedTargetProfile.Array;.MappedTargetProfile.Index",
                       "target profile", True)])),
        tab("tabMappedTargetProfileOperation", "operation",
            layout("QVBoxLayout", "verticalLayoutMappedTargetProfileOperation", [
                bold9("Target profile selection:", "labelMappedTargetProfileIndex"),
                editable_combo("tarnComboBoxMappedTargetProfileIndex",
                               ".MappedTargetProfile.Index;.MappedTargetProfile.Texts"),
                spacer(h=10, policy="Fixed"),
                bold9("Copy mapped to target:", "labelSampleTargetProfile"),
                push_button("tarnPushButtonSampleTargetProfile", ".MappedTargetProfile.Sample",
                            "sample target profile"),
                spacer(h=10, policy="Fixed"),
                bold9("Zero selected target profile:", "labelClearTargetProfile"),
                push_button("tarnPushButtonClearTargetProfile", ".MappedTargetProfile.Clear", "clear target profile"),
                spacer(),
            ])),
        tab("tabMappedTargetProfileStats", "stat.", layout("QVBoxLayout", "verticalLayoutMappedTargetProfileStats", [
            stats_table("tarnTableMappedTargetProfileStats", ".MappedTargetProfile.Stats", "mapped target",
                        True, False)])),
    ], 1, [("maximumSize", size(200, 16777215))])
    grid = layout("QGridLayout", "gridLayoutOperationProfiles", [
        cell(0, 0, stats_table("tarnTableMappedProfileStats", ".MappedProfile.Stats", "mapped profile", True, True,
                               props=[("maximumSize", size(200, 16777215))])),
        cell(0, 1, spacer(True, 10, 20, "Fixed")),
        cell(0, 2, profile_histogram("tarnHistogramMappedProfileArray", ".MappedProfile.Array", 40, 50, RED,
                                     True, True, 100, None, "Actuator Zones", "Mapped Profile")),
        cell(1, 0, target_tabs),
        cell(1, 2, profile_histogram("tarnHistogramMappedTargetProfileArray",
                                     ".MappedTargetProfile.Array;.MappedTargetProfile.Index", -5, 5, DARK_BLUE,
                                     False, False, 100, 0.1, "Actuator Zones", "Target Profile")),
        cell(2, 0, actuator_profile_tabs("tabWidgetActuatorProfiles", "", 0, [("font", font(8))])),
        cell(2, 2, zone_position_histogram("tarnHistogramActuatorSetpointArray", 100, "Zone Setpoints")),
    ])
    return tab("tabOperationProfiles", "Operation Profiles", layout("QVBoxLayout", "verticalLayoutOperationProfiles", [
        page_header("horizontalLayoutOperationProfilesHeader", "labelOperationProfilesTitle",
                    "Tarn CD Operation Main Page", "tarnLabelOperationProfilesCustomerName"),
        grid,
    ]))


def target_profiles():
    target_tabs = tabs("tabWidgetTargetProfile", [
        tab("tabTargetProfileTargets", "target profile", layout("QVBoxLayout", "verticalLayoutTargetProfileTargets", [
            zone_table("tarnTableCdControlTargetProfileArray", ".CdControl.TargetProfile.Array", "target profile",
                       True, template="dbx #")])),
        tab("tabTargetProfileStatistics", "statistics",
            layout("QVBoxLayout", "verticalLayoutTargetProfileStatistics", [
                stats_table("tarnTableTargetProfileStats", ".CdControl.TargetProfile.Stats", "target profile",
                            True, False)])),
    ], 1, [("maximumSize", size(200, 16777215))])
    grid = layout("QGridLayout", "gridLayoutTargetProfiles", [
        cell(0, 0, stats_table("tarnTableFilteredProfileStats", ".FilteredProfile.Stats", "filtered profile", True,
                               True, props=[("maximumSize", size(200, 16777215))])),
        cell(0, 1, spacer(True, 10, 20, "Fixed")),
        cell(0, 2, profile_histogram("tarnHistogramFilteredProfileArray", ".FilteredProfile.Array", 40, 50, RED,
                                     True, True, 80, None, "Scanner Databoxes", "Filtered Profile")),
        cell(1, 0, target_tabs),
        cell(1, 2, profile_histogram("tarnHistogramCdControlTargetProfileArray", ".CdControl.TargetProfile.Array",
                                     -5, 5, DARK_BLUE, False, False, 80, 0.1, "Scanner Databoxes",
                                     "Target Profile")),
    ])
    return tab("tabTargetProfiles", "Target Profiles", layout("QVBoxLayout", "verticalLayoutTargetProfiles", [
        page_header("horizontalLayoutTargetProfilesHeader", "labelTargetProfilesTitle",
                    "Tarn CD Operation Target Profile Page", "tarnLabelTargetProfilesCustomerName"),
        grid,
    ]))


# ---------------------------------------------------------------- pages 4 to 6: high res., actuator, mode


def high_res():
    narrow = [("maximumSize", size(200, 16777215))]
    grid = layout("QGridLayout", "gridLayoutHighResProfiles", [
        cell(0, 0, stats_table("tarnTableScannerProfileStats", ".Scanner.Profile.Stats", "scanner profile", True,
                               True, props=narrow)),
        cell(0, 1, spacer(True, 10, 20, "Fixed")),
        cell(0, 2, profile_histogram("tarnHistogramScannerProfileArray", ".Scanner.Profile.Array", 40, 50, RED,
                                     True, True, 80, None, "Scanner Databoxes", "Unfiltered Scanner Profile")),
        cell(1, 0, stats_table("tarnTableCdControlErrorProfileStats", ".CdControl.ErrorProfile.Stats",
                               "error profile", True, True, props=narrow)),
        cell(1, 2, profile_histogram("tarnHistogramCdControlErrorProfileArray", ".CdControl.ErrorProfile.Array",
                                     -5, 5, DARK_BLUE, True, True, 80, None, "Scanner Databoxes",
                                     "CD Control Error Profile")),
    ])
    return tab("tabHighResProfiles", "High Res. Profiles", layout("QVBoxLayout", "verticalLayoutHighResProfiles", [
        page_header("horizontalLayoutHighResHeader", "labelHighResTitle", "Tarn CD Operation High Res. Profiles Page",
                    "tarnLabelHighResCustomerName"),
        grid,
    ]))


def actuator():
    stored = tabs("tabWidgetStoredSetpoints", [
        tab("tabStoredSetpointsArray", "setpoints", layout("QVBoxLayout", "verticalLayoutStoredSetpointsArray", [
            zone_table("tarnTableStoredSetpointsArray", ".Actuator.StoredSetpoint.Array;.Actuator.StoredSetpoint.Index",
                       "stored setpoints", True)])),
        tab("tabStoredSetpointsOperation", "operation", layout("QVBoxLayout", "verticalLayoutStoredSetpointsOperation", [
            bold9("Actuator setpoints selection:", "labelStoredSetpointsIndex"),
            editable_combo("tarnComboBoxStoredSetpointsIndex",
                           ".Actuator.StoredSetpoint.Index;.Actuator.StoredSetpoint.Texts",
                           "Target Setpoints Selection"),
            spacer(h=10, policy="Fixed"),
            bold9("Save setpoints to stored:", "labelSaveStoredSetpoints"),
            push_button("tarnPushButtonSaveStoredSetpoints", ".Actuator.StoredSetpoint.Save",
                        "save actuator setpoints"),
            spacer(h=10, policy="Fixed"),
            bold9("Load setpoints from stored:", "labelLoadStoredSetpoints"),
            push_button("tarnPushButtonLoadStoredSetpoints", ".Actuator.StoredSetpoint.Load",
                        "load actuator setpoints"),
            spacer(h=10, policy="Fixed"),
            bold9("Global CD operation mode:", "labelActuatorGlobalMode_2"),
            mode_combo("tarnComboBoxActuatorGlobalMode_2"),
            spacer(),
        ])),
        tab("tabActuatorPositionsStats", "stat.", layout("QVBoxLayout", "verticalLayoutActuatorPositionsStats", [
            stats_table("tarnTableActuatorPositionsStats", ".Actuator.StoredSetpoint.Stats", "stored setpoints",
                        False, False)])),
    ], 2, [("maximumSize", size(200, 16777215))])
    grid = layout("QGridLayout", "gridLayoutActuatorPositions", [
        cell(1, 0, stored),
        cell(1, 1, spacer(True, 10, 20, "Fixed")),
        cell(1, 2, profile_histogram("tarnHistogramActuatorPositionsArray",
                                     ".Actuator.StoredSetpoint.Array;.Actuator.StoredSetpoint.Index", 0, 100,
                                     DARK_BLUE, False, False, 50, 1, "Actuator Zones", "Stored Setpoints",
                                     extra=[("baseline", d(0), True)])),
        cell(2, 0, actuator_profile_tabs("tabWidgetActuatorProfiles_2", "_2", 3)),
        cell(2, 2, zone_position_histogram("tarnHistogramActuatorSetpointArray_2", 50, "Zone Setpoints")),
    ])
    return tab("tabActuator", "Actuator", layout("QVBoxLayout", "verticalLayoutActuator", [
        page_header("horizontalLayoutActuatorPositionsHeader", "labelActuatorPositionsTitle",
                    "Tarn CD Actuator Positions Page", "tarnLabelActuatorPositionsCustomerName"),
        grid,
    ]))


def mode_status():
    common = [("alternatingRowColors", b(True)), ("verticalScrollBarPolicy", enum("Qt::ScrollBarAlwaysOff")),
              ("selectionMode", enum("QAbstractItemView::NoSelection"))]

    def sizes(header_rows):
        return [("horizontalHeaderDefaultSectionSize", n(90)), ("horizontalHeaderStretchLastSection", b(True)),
                ("verticalHeaderVisible", b(header_rows)), ("verticalHeaderDefaultSectionSize", n(22))]
    zone_mode = zone_mode_table("tarnTableZoneMode", "Zone Mode",
                                props=[("maximumSize", size(200, 16777215))] + common, attrs=sizes(True))
    in_local = zone_table("tarnTableZoneInLocal", ".Actuator.Zone.InLocal", "Zone In Local", False,
                          props=[("maximumSize", size(120, 16777215))] + common, attrs=sizes(False))
    status = zone_table("tarnTableZoneStatus", ".Actuator.ZoneStatus", "Zone Status", False,
                        props=common[:2], attrs=sizes(False), more=[
                            ("itemsAsBitArray", b(True), True),
                            ("itemsStringList", s(ZONE_STATUS_ITEMS), True)])
    row = layout("QHBoxLayout", "horizontalLayoutZoneModeStatus", [zone_mode, in_local, spacer(True, 40, 20), status])
    scroll = widget("QScrollArea", "scrollAreaZoneModeStatus", [("widgetResizable", b(True))], children=[
        widget("QWidget", "scrollAreaWidgetContentsZoneModeStatus", children=[row])])
    return tab("tabZoneModeStatus", "Mode / Status", layout("QVBoxLayout", "verticalLayoutZoneModeStatus", [
        page_header("horizontalLayoutZoneModeStatusHeader", "labelZoneModeStatusTitle",
                    "Tarn CD Control Zone Mode And Status Page", "tarnLabelZoneModeStatusCustomerName"),
        scroll,
    ]))


# ---------------------------------------------------------------- pages 7 and 8: alarms, colour maps


def alarms():
    bold_item = lambda tag, text: [("font", font(bold=True))]
    actual = widget("TarnTableWidget", "tarnTableAlarmMessages", [
        ("editTriggers", st("QAbstractItemView::NoEditTriggers")),
        ("alternatingRowColors", b(True)),
        ("selectionMode", enum("QAbstractItemView::NoSelection")),
        ("horizontalScrollBarPolicy", enum("Qt::ScrollBarAsNeeded")),
    ] + bound(".Alarms.Actual"), attrs=[
        ("horizontalHeaderDefaultSectionSize", n(90)), ("horizontalHeaderMinimumSectionSize", n(90)),
        ("horizontalHeaderStretchLastSection", b(True)), ("horizontalHeaderHighlightSections", b(False)),
        ("verticalHeaderDefaultSectionSize", n(20)), ("verticalHeaderMinimumSectionSize", n(20)),
        ("verticalHeaderHighlightSections", b(False)),
    ], extra=header_items([], ["Date & Time", "Count", "Status", "Message"], bold_item))
    history = widget("TarnTableWidget", "tarnTableAlarmHistory", [
        ("font", font(bold=True)),
        ("editTriggers", st("QAbstractItemView::NoEditTriggers")),
        ("alternatingRowColors", b(True)),
        ("selectionMode", enum("QAbstractItemView::NoSelection")),
    ] + bound(".Alarms.History", [("swapRowsAndColumns", b(True), True)]), attrs=[
        ("horizontalHeaderStretchLastSection", b(True)),
        ("verticalHeaderDefaultSectionSize", n(22)), ("verticalHeaderMinimumSectionSize", n(22)),
    ], extra=header_items([], [ALARM_HISTORY_HEADER],
                          lambda tag, text: [("textAlignment", st("AlignLeading|AlignVCenter"))]))
    sub = tabs("tabWidgetAlarmMessages", [
        tab("tabActualAlarms", "Actual Alarms", layout("QVBoxLayout", "verticalLayout_15", [actual])),
        tab("tabAlarmHistory", "Alarm History", layout("QVBoxLayout", "verticalLayout_16", [history])),
    ], 1)
    return tab("tabAlarmMessages", "Alarms", layout("QVBoxLayout", "verticalLayoutTabAlarmMessages", [
        page_header("horizontalLayoutAlarmMessagesHeader", "labelAlarmMessagesTitle",
                    "Tarn CD Control Alarm Messages Page", "tarnLabelAlarmMessagesCustomerName", bold=True),
        sub,
    ]), icon=ALARM_ICON)


SCANS_TITLE = "Scans (newest scan at bottom)"


def color_map(name, pub, zmin, zmax, autoscale, ignore_zero, contour_grey, xtitle, ztitle, first=False):
    props = bound(pub, [("index", n(0), True), ("count", n(0), True), ("historyDepth", n(300), True),
                        ("showColorMap", b(True), True)])
    if not first:
        props += [("showContour", b(False), True), ("alpha", n(255), True), ("minScaleWidth", n(0), True),
                  ("swapRowsAndColumns", b(False), True)]
    if contour_grey:
        props.append(("contourColor", color(GREY), True))
    if ignore_zero:
        props.append(("ignoreZeroData", b(True), True))
    if autoscale is not None:
        props.append(("autoScaleZ", b(autoscale), True))
    if zmin is not None:
        props.append(("minimumZ", d(zmin), True))
    props.append(("maximumZ", d(zmax), True))
    props += [("xAxisTitle", s(xtitle), True), ("yAxisTitle", s(SCANS_TITLE), True),
              ("zAxisTitle", s(ztitle), True)]
    return widget("TarnColorMapWidget", name, props)


def check_row(layout_name, stem):
    return layout("QHBoxLayout", layout_name, [
        spacer(True, 40, 20),
        widget("QCheckBox", "checkBox%sBiCubicSpline" % stem, [("text", s("spline")), ("checked", b(False))]),
        widget("QCheckBox", "checkBox%sShowContour" % stem, [("text", s("contour")), ("checked", b(False))]),
        widget("QCheckBox", "checkBox%sAutoScaleZ" % stem, [("text", s("auto-scale")), ("checked", b(True))]),
    ])


def color_maps():
    scanner = color_map("tarnColorMapScannerProfileHistory", ".Scanner.Profile.History", 40, 50, None, True, True,
                        "Databoxes (same orientation as scanner)", "Dry Weight (unfiltered profile from scanner)",
                        first=True)
    mapped = color_map("tarnColorMapMappedProfileHistory", ".MappedProfile.History", 40, 50, None, True, True,
                       "Actuator Zones", "Mapped Profile (mapped in CD + filtered in MD)")
    feedback = color_map("tarnColorMapActuatorFeedbackHistory", ".Actuator.Feedback.History", 0, 500, None, False,
                         True, "Actuator Zones", "Actuator Feedback Positionss")
    # The modes run from 0 to 3 and the status bits are counted from 0: the fixed scale starts at 0.
    mode = color_map("tarnColorMapActuatorModeHistory", ".Actuator.Mode.History", 0, 3, False, False, False,
                     "Actuator Zones", "Actuator Zone Mode (0=Auto 1=Remote 2=Manual 3=Local)")
    status = color_map("tarnColorMapActuatorStatusHistory", ".Actuator.Status.History", 0, 3, False, False, False,
                       "Actuator Zones", "Actuator Zone Status (Bit Array, meaning see tooltip)")
    sub = tabs("tabWidgetColorMaps", [
        tab("tabScannerProfileHistory", "Scanner Profile", layout("QVBoxLayout", "verticalLayout_7", [
            check_row("horizontalLayoutScannerProfileHistory", "ScannerProfileHistory"), scanner])),
        tab("tabMappedProfileActuatorFeedbackHistory", "Mapped Profile + Actuator Feedbacks",
            layout("QGridLayout", "gridLayout", [
                cell(0, 0, check_row("horizontalLayoutMappedProfileHistory", "MappedProfileHistory")),
                cell(0, 1, check_row("horizontalLayoutActuatorFeedbackHistory", "ActuatorFeedbackHistory")),
                cell(1, 0, mapped),
                cell(1, 1, feedback),
            ])),
        tab("tabActuatorModeStatusHistory", "Actuator Mode + Status",
            layout("QHBoxLayout", "horizontalLayout_4", [mode, status])),
    ], 1)
    return tab("tabColorMaps", "Color Maps", layout("QVBoxLayout", "verticalLayout_6", [
        page_header("horizontalLayoutColorMapsHeader", "labelColorMapsTitle", "Tarn CD Control Color Maps Page",
                    "tarnLabelColorMapsCustomerName"),
        sub,
    ]))


# ---------------------------------------------------------------- page 9: statistics


def reel_table(name, pub, current):
    def item_props(tag, text):
        props = [("textAlignment", st("AlignLeading|AlignVCenter"))]
        if text == "CD2sig":
            props.append(("background", brush((255, 255, 127, 255))))
        return props
    props = [("font", font(8)), ("editTriggers", st("QAbstractItemView::NoEditTriggers")),
             ("selectionMode", enum("QAbstractItemView::NoSelection"))]
    if current:
        props = [("sizePolicy", '<sizepolicy hsizetype="Expanding" vsizetype="Fixed">'
                                "<horstretch>0</horstretch><verstretch>1</verstretch></sizepolicy>"),
                 ("maximumSize", size(16777215, 50))] + props
    else:
        props.append(("alternatingRowColors", b(True)))
    return widget("TarnTableWidget", name, props + bound(pub), attrs=[
        ("horizontalHeaderDefaultSectionSize", n(60)), ("horizontalHeaderMinimumSectionSize", n(30)),
        ("verticalHeaderVisible", b(False)),
        ("verticalHeaderDefaultSectionSize", n(20)), ("verticalHeaderMinimumSectionSize", n(20)),
    ], extra=header_items([], REEL_COLUMNS, item_props))


def statistics_page(index, stem, title, layout_name, button, scan_table, reel_table_name):
    pub = ".Scanner.Profile" if stem == "ScannerProfile" else ".MappedProfile"
    bold12 = [("font", font(12, True))]
    return tab("tabStatistics" + stem, title, layout("QVBoxLayout", layout_name, [
        layout("QHBoxLayout", "horizontalLayoutStatistics" + stem, [
            label("labelStatistics%sScan" % stem, "%s Statistics (updated every scan)" % title, bold12),
            spacer(True, 40, 20),
            push_button(button, ".Machine.ReelTurnup", "(Manual) Reel Turnup Signal",
                        [("index", n(0), True), ("enableDownByData", b(True), True)]),
        ]),
        reel_table(scan_table, pub + ".Stats2D", True),
        label("labelStatistics%sReel" % stem, "%s Statistics (updated every reel)" % title, bold12),
        reel_table(reel_table_name, pub + ".History2D", False),
    ]))


def statistics():
    sub = tabs("tabWidgetStatistics", [
        statistics_page(0, "ScannerProfile", "Scanner Profile", "verticalLayout_12",
                        "tarnPushButtonStatisticsScannerProfileReelTurnup", "StatisticsScannerProfileScan",
                        "tarnTableStatisticsScannerProfileReel"),
        statistics_page(1, "MappedProfile", "Mapped Profile", "verticalLayout_13",
                        "tarnPushButtonStatisticsMappedProfileReelTurnup", "StatisticsMappedProfileScan",
                        "tarnTableStatisticsMappedProfileReel_2"),
    ], 1, [("font", font(bold=True))])
    return tab("tabStatistics", "Statistics", layout("QVBoxLayout", "verticalLayout_11", [
        page_header("horizontalLayoutStatisticsHeader", "labelStatisticsTitle", "Tarn CD Control Statistics Page",
                    "tarnLabelStatisticsCustomerName"),
        sub,
    ]))


# ---------------------------------------------------------------- page 10: adaption


def adaption():
    sunken = [("minimumSize", size(30, 0))]
    frame = widget("QFrame", "frameAdaptionMiddle", [
        ("frameShape", enum("QFrame::StyledPanel")), ("frameShadow", enum("QFrame::Raised")),
    ], children=[layout("QHBoxLayout", "horizontalLayoutAdaption", [
        label("labelAdaptionCdControlCounter", "CD control counter:"),
        value_label("tarnLabelAdaptionCdControlCounter", ".CdControl.Counter", "f.0", sunken),
        spacer(True, 20, 20, "Fixed"),
        label("labelAdaptionMachineRemainingDelay", "Remaining delay [s]:"),
        value_label("tarnLabelAdaptionMachineRemainingDelay", ".Machine.RemainingDelay", "f.0", sunken),
        spacer(True, 40, 20),
        widget("QCheckBox", "checkBoxAdaptionModelSensorDeltaAutoScaleY", [
            ("text", s("auto-scale")), ("checked", b(False))]),
    ])])
    plot = widget("TarnAnalogPlotWidget", "tarnAnalogPlotModelSensorDelta", bound(
        ".CdControl.ModelDelta.Array;.CdControl.SensorDelta.Array", [
            ("xAxisTitle", s("Databoxes (same orientation as scanner)"), True),
            ("yAxisTitle", s("CD Model / Sensor Delta"), True)]))
    return tab("tabAdaption", "Adaption", layout("QVBoxLayout", "verticalLayout_18", [
        page_header("horizontalLayoutAdaptionHeader", "labelAdaptionTitle", "Tarn CD Control Adaption Page",
                    "tarnLabelAdaptionCustomerName"),
        frame,
        plot,
    ]))


# ---------------------------------------------------------------- connections and the whole form


def connections():
    rows = []
    for stem in ("ScannerProfile", "MappedProfile", "ActuatorFeedback"):
        cmap = "tarnColorMap%sHistory" % stem
        rows.append(("checkBox%sHistoryShowContour" % stem, "clicked(bool)", cmap, "showContour(bool)"))
        rows.append(("checkBox%sHistoryAutoScaleZ" % stem, "clicked(bool)", cmap, "setAutoScaleZ(bool)"))
    for stem in ("MappedProfile", "ScannerProfile", "ActuatorFeedback"):
        cmap = "tarnColorMap%sHistory" % stem
        rows.append((cmap, "autoScaleZ(bool)", "checkBox%sHistoryAutoScaleZ" % stem, "setChecked(bool)"))
        rows.append((cmap, "contourShown(bool)", "checkBox%sHistoryShowContour" % stem, "setChecked(bool)"))
    for stem in ("ScannerProfile", "MappedProfile", "ActuatorFeedback"):
        cmap = "tarnColorMap%sHistory" % stem
        rows.append(("checkBox%sHistoryBiCubicSpline" % stem, "clicked(bool)", cmap, "setBiCubicSpline(bool)"))
        rows.append((cmap, "biCubicSpline(bool)", "checkBox%sHistoryBiCubicSpline" % stem, "setChecked(bool)"))
    rows.append(("checkBoxAdaptionModelSensorDeltaAutoScaleY", "clicked(bool)", "tarnAnalogPlotModelSensorDelta",
                 "setAutoScaleY(bool)"))
    rows.append(("tarnAnalogPlotModelSensorDelta", "autoScaleY(bool)", "checkBoxAdaptionModelSensorDeltaAutoScaleY",
                 "setChecked(bool)"))
    out = [" <connections>"]
    for sender, signal, receiver, slot in rows:
        out.append("  <connection><sender>%s</sender><signal>%s</signal><receiver>%s</receiver><slot>%s</slot>"
                   "</connection>" % (sender, signal, receiver, slot))
    out.append(" </connections>")
    return "\n".join(out)


def form():
    pages = tabs("tabWidgetTarnCdOperation", [
        overview(), operation_profiles(), target_profiles(), high_res(), actuator(), mode_status(),
        alarms(), color_maps(), statistics(), adaption(),
    ], 0, [("font", font(10, True))])
    auto = widget("TarnAutoConnectWidget", "tarnAutoConnect", [
        ("enabled", b(False)), ("font", font(9)),
        ("prefix", s("", notr=True), True),
        ("ipaddress", s("localhost", notr=True), True),
        ("serviceport", s("4801", notr=True), True),
    ])
    top = widget("QWidget", "GenericWidget", [
        ("geometry", "<rect><x>0</x><y>0</y><width>1166</width><height>1019</height></rect>"),
        ("contextMenuPolicy", enum("Qt::ActionsContextMenu")),
        ("windowTitle", s("tarn-CD-operation")),
        ("windowIcon", '<iconset resource="%s"><normaloff>%s</normaloff>%s</iconset>' % (QRC, ICON, ICON)),
    ], children=[layout("QVBoxLayout", "verticalLayoutTarnCdOperation", [pages, auto], [
        ("spacing", n(0)), ("leftMargin", n(9))])])
    custom = "\n".join(
        "  <customwidget><class>%s</class><extends>%s</extends><header>%s.h</header></customwidget>"
        % (cls, base, cls.lower()) for cls, base in CUSTOM.items())
    return "\n".join([
        '<?xml version="1.0" encoding="UTF-8"?>',
        "<!-- Generated by makeform.py: change that script, not this file. -->",
        '<ui version="4.0">',
        " <class>GenericWidget</class>",
        top.xml(1),
        " <customwidgets>", custom, " </customwidgets>",
        ' <resources><include location="%s"/></resources>' % QRC,
        connections(),
        "</ui>",
        "",
    ])


if __name__ == "__main__":
    import sys
    sys.stdout.write(form())
