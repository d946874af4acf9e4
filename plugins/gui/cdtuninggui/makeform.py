#!/usr/bin/env python3
"""Writes cdtuninggui.ui, the form of the CD tuning window.

The ten pages repeat a few patterns (the page header, settings frames of labels and fields,
one-column zone and trend tables, coloured model fields); each is written once below and the
pages are put together from them. The generated form is committed, so the build needs no
Python:

    python3 plugins/gui/cdtuninggui/makeform.py > plugins/gui/cdtuninggui/cdtuninggui.ui
"""

from xml.sax.saxutils import escape

QRC = "cdtuninggui.qrc"
ICON = ":/cdtuninggui/cdtuninggui.png"

LIGHT_CYAN = (192, 255, 255, 255)
LIGHT_BLUE = (192, 192, 255, 255)
DISABLED = (244, 244, 244, 255)
DISABLED_GRADES = (240, 240, 240, 255)

CUSTOM = {
    "TarnAutoConnectWidget": "QWidget",
    "TarnLabelWidget": "QLabel",
    "TarnTableWidget": "QTableWidget",
    "TarnComboBoxWidget": "QComboBox",
    "TarnNumericWidget": "QDoubleSpinBox",
    "TarnSliderWidget": "QSlider",
    "TarnGroupBoxWidget": "QGroupBox",
    "TarnRadioButtonWidget": "QRadioButton",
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


# ---------------------------------------------------------------- patterns of the tuning pages


def base_palette(rgba, disabled=DISABLED):
    """A field's own base colour: the colour tells the operator what the field is to a model."""
    groups = "".join('<%s><colorrole role="Base">%s</colorrole></%s>' % (g, brush(c), g)
                     for g, c in (("active", rgba), ("inactive", rgba), ("disabled", disabled)))
    return "<palette>%s</palette>" % groups


WHITE = [("palette", white_button_palette())]
CYAN = [("palette", base_palette(LIGHT_CYAN))]
BLUE = [("palette", base_palette(LIGHT_BLUE))]
NORMAL = [("font", font(bold=False))]


def max_width(w):
    return [("maximumSize", size(w, 16777215))]


def page_header(layout_name, title_name, title, customer_name):
    """The header row of every page: the page title and the installation's customer name."""
    f = font(16, True)
    # Long titles and customer names are clipped rather than widen the window.
    frame = [("minimumSize", size(1, 0)), ("frameShape", enum("QFrame::Box")), ("frameShadow", enum("QFrame::Raised"))]
    return layout("QHBoxLayout", layout_name, [
        label(title_name, title, [("font", f)] + frame),
        widget("TarnLabelWidget", customer_name, [("font", f)] + frame + [
            ("text", s("Customer Name", notr=True)),
            ("alignment", st("Qt::AlignRight|Qt::AlignTrailing|Qt::AlignVCenter")),
        ] + bound(".CustomerName", [("index", n(0), True)])),
    ])


def header_of(stem, title, header_stem=None):
    h = header_stem or stem
    return page_header("horizontalLayout%sHeader" % h, "label%sHeaderTitle" % h,
                       "Tarn CD Control Tuning - " + title, "tarnLabel%sCustomerName" % h)


def settings_frame(name, grid_name, cells, shadow="Raised", margins=True):
    props = [("leftMargin", n(2)), ("topMargin", n(2)), ("rightMargin", n(2)), ("bottomMargin", n(2))] \
        if margins else []
    return widget("QFrame", name, NORMAL + [
        ("frameShape", enum("QFrame::StyledPanel")), ("frameShadow", enum("QFrame::" + shadow)),
    ], children=[layout("QGridLayout", grid_name, cells, props)])


def buddy_label(name, text, buddy=None):
    props = [("buddy", "<cstring>%s</cstring>" % buddy)] if buddy and "&" in text else []
    return label(name, text, props)


def line_edit(name, pub, text, props=None):
    return widget("TarnLineEditWidget", name, (props or []) + [("text", s(text, notr=True))] + bound(pub))


def value_label(name, pub, fmt, text, props=None):
    return widget("TarnLabelWidget", name, [
        ("autoFillBackground", b(True)),
        ("frameShape", enum("QFrame::StyledPanel")),
        ("frameShadow", enum("QFrame::Sunken")),
        ("text", s(text, notr=True)),
    ] + (props or []) + bound(pub, [("formatString", s(fmt, notr=True), True)]))


def items_of(texts):
    return lambda ind: "\n".join('%s<item><property name="text">%s</property></item>' % (" " * ind, s(t))
                                 for t in texts)


def combo(name, pub, items, current=-1, props=None):
    return widget("TarnComboBoxWidget", name, (props or []) + WHITE + [
        ("currentIndex", n(current)),
    ] + bound(pub), extra=items_of(items))


def check_box(name, pub, text, index=None, notr=False):
    more = [("index", n(index), True)] if index is not None else []
    return widget("TarnCheckBoxWidget", name, WHITE + [("text", s(text, notr=notr))] + bound(pub, more))


def push_button(name, pub, text, props=None):
    return widget("TarnPushButtonWidget", name, (props or []) + WHITE + [("text", s(text))] + bound(pub))


def plot(name, names, rgb=None, min_scale=None, props=None, xtitle=None, ytitle=None):
    more = []
    if rgb:
        more.append(("color", color(rgb + (255,)), True))
    if min_scale is not None:
        more.append(("minScaleWidth", n(min_scale), True))
    more += props or []
    if xtitle:
        more.append(("xAxisTitle", s(xtitle), True))
    if ytitle:
        more.append(("yAxisTitle", s(ytitle), True))
    return widget("TarnAnalogPlotWidget", name, NORMAL + bound(names, more))


def column_table(name, names, header, row_template=None, editable=False, swap=True, row_header=True,
                 width=None, fixed_width=None, min_width=None, scroll_off=False, highlight=False, columns=None,
                 more=None):
    """A table of one publication; with swapped rows and columns one element is one row."""
    props = list(NORMAL)
    if fixed_width:
        props += [("minimumSize", size(fixed_width, 0)), ("maximumSize", size(fixed_width, 16777215))]
    if min_width:
        props += [("minimumSize", size(min_width, 0))]
    if scroll_off:
        props += [("verticalScrollBarPolicy", enum("Qt::ScrollBarAlwaysOff"))]
    if not editable:
        props += [("editTriggers", st("QAbstractItemView::NoEditTriggers"))]
    props += [("alternatingRowColors", b(True))]
    extra = [("swapRowsAndColumns", b(swap), True)]
    if editable:
        extra.append(("tableEditable", b(True), True))
    if highlight:
        extra += [("indexHighlighted", b(True), True), ("indexColor", color(LIGHT_BLUE), True)]
    props += bound(names, extra + (more or []))
    attrs = [("horizontalHeaderStretchLastSection", b(True)),
             ("verticalHeaderVisible", b(row_header)),
             ("verticalHeaderDefaultSectionSize", n(22)),
             ("verticalHeaderMinimumSectionSize", n(22))]
    if width:
        attrs.append(("horizontalHeaderDefaultSectionSize", n(width)))
    return widget("TarnTableWidget", name, props, attrs=attrs,
                  extra=header_items([row_template] if row_template else [], columns or [header]))


def page(name, title, stem, header_title, body, header_stem=None):
    return tab(name, title, layout("QVBoxLayout", "verticalLayout" + stem,
                                   [header_of(stem, header_title, header_stem), spacer()] + body))


def field_rows(rows):
    """Label and field pairs in columns 0 and 1: (row, label object, text, field)."""
    cells = []
    for row, label_name, text, field in rows:
        cells.append(cell(row, 0, buddy_label(label_name, text, field.name)))
        cells.append(cell(row, 1, field))
    return cells


# ---------------------------------------------------------------- page 1: General


ACTUATOR_TYPES = ["moisture steam box", "moisture water spray", "moisture electrical IR", "moisture gas heating",
                  "weight slice lip head box", "weight dilution head box", "caliper induction heating",
                  "caliper air blow box"]
CONTROL_MODES = ["static CD control", "integrating CD control", "dynamic CD control"]


def indicator(stem, text, pub, values, inverted):
    radio = widget("TarnRadioButtonWidget", "tarnRadioButton" + stem, WHITE + [
        ("text", s(text)), ("autoExclusive", b(False))] + bound(pub))
    return widget("TarnGroupBoxWidget", "tarnGroupBox" + stem, [("title", s("", notr=True))] + bound(
        ".CdControl.ActuatorType", [("values", s(values, notr=True), True), ("inverted", b(inverted), True)]),
        children=[layout("QVBoxLayout", "verticalLayout" + stem, [radio], [
            ("leftMargin", n(0)), ("topMargin", n(0)), ("rightMargin", n(0)), ("bottomMargin", n(0))])])


def general():
    spin = widget("TarnNumericWidget", "tarnNumericCurrentGradeIndex", WHITE + [
        ("keyboardTracking", b(False)), ("accelerated", b(True)), ("decimals", n(0)),
        ("minimum", d(0)), ("maximum", d(480)), ("singleStep", d(1)),
    ] + bound(".Grade.CurrentIndex"))
    combo_props = [("maxVisibleItems", n(1)), ("maxCount", n(10)), ("insertPolicy", enum("QComboBox::NoInsert"))]
    cells = field_rows([
        (0, "labelCurrentGeneralModel", "&Current general model:",
         line_edit("tarnLineEditCurrentGeneralModel", ".Grade.GeneralIndex", "0", BLUE)),
        (1, "labelMachineWebLength", "Machine web &length [m,EU]:",
         line_edit("tarnLineEditMachineWebLength", ".Machine.WebLength", "100", CYAN)),
        (2, "labelMachineReelSpeed", "Machine reel &speed [m/min]:",
         line_edit("tarnLineEditMachineReelSpeed", ".Machine.ReelSpeed", "400", CYAN)),
        (4, "labelCurrentGradeCode", "Current &grade code",
         line_edit("tarnLineEditCurrentGradeCode", ".Grade.CurrentCode", "")),
        (6, "labelNbrGradeEntries", "Number of grade entries:",
         value_label("tarnLabelNbrGradeEntries", ".NbrGradeEntries", "f.0", "1")),
        (8, "labelCdControlType", "CD actuator &type:",
         combo("tarnComboBoxCdControlType", ".CdControl.ActuatorType", ACTUATOR_TYPES, 4, combo_props)),
        (9, "labelCdControlMode", "CD control &mode:",
         combo("tarnComboBoxCdControlMode", ".CdControl.ControlMode", CONTROL_MODES, -1, combo_props)),
        (10, "labelNbrZones", "Number of actuator zones:",
         value_label("tarnLabelNbrZones", ".NbrZones", "f.0", "10")),
        (11, "labelNbrDataboxes", "Number of QCS databoxes:",
         value_label("tarnLabelNbrDataboxes", ".NbrDataboxes", "f.0", "100")),
        (13, "labelMachineTransportDelay", "Machine transport delay [s]:",
         value_label("tarnLabelMachineTransportDelay", ".Machine.TransportDelay", "f.0", "40")),
        (14, "labelCdControlCounter", "CD control counter:",
         value_label("tarnLabelCdControlCounter", ".CdControl.Counter", "f.0", "4")),
        (15, "labelCdControlAdaptiveGain", "CD control adaptive gain:",
         value_label("tarnLabelCdControlAdaptiveGain", ".CdControl.AdaptiveGain", "f.2", "1")),
    ])
    # The grade index label has no buddy: its letter moves no focus.
    cells += [cell(5, 0, label("labelMachineGradeIndex", "Current grade &index:")), cell(5, 1, spin)]
    cells += [
        cell(0, 3, label("labelActuatorHeartBeat", "Actuator link heart beat:")),
        cell(0, 4, value_label("tarnLabelActuatorHeartBeat", ".Actuator.Link.HeartBeat", "f.0", "-1")),
        cell(1, 3, label("labelScannerHeartBeat", "Scanner / QCS link heart beat:")),
        cell(1, 4, value_label("tarnLabelWidgetScannerHeartBeat", ".Scanner.Link.HeartBeat", "f.0", "-1")),
        cell(14, 4, indicator("ActuatorBreakerTripped", "Actuator breaker &tripped", ".Actuator.BreakerTripped",
                              "2,6,7", False)),
        cell(15, 4, indicator("ActuatorSystemRetracted", "Actuator beam &retracted", ".Actuator.SystemRetracted",
                              "4,5", True)),
        cell(3, 1, spacer(False, 20, 10, "Fixed")),
        cell(7, 1, spacer(False, 20, 10, "Fixed"), 1, 4),
        cell(12, 1, spacer(False, 20, 10, "Fixed")),
        cell(0, 2, spacer(True, 40, 20)),
    ]
    return page("tabGeneral", "General", "General", "General Settings", [
        settings_frame("frameGeneralSettings", "gridLayoutGeneralSettings", cells),
        spacer(),
    ])


# ---------------------------------------------------------------- pages 2 and 3: Response, Mapping


def response():
    cells = field_rows([
        (0, "labelCurrentResponseModel", "&Current response model:",
         line_edit("tarnLineEditCurrentResponseModel", ".Grade.ResponseIndex", "0", BLUE)),
        (1, "labelActuatorRelativeGain", "Actuator relative &gain:",
         line_edit("tarnLineEditActuatorRelativeGain", ".Actuator.RelativeGain", "5.0", CYAN)),
        (2, "labelActuatorResponseWidth", "Actuator response &width:",
         line_edit("tarnLineEditActuatorResponseWidth", ".Actuator.Response.Width", "3.0", CYAN)),
        (4, "labelActuatorPhysicalWidth", "Physical &actuator width:",
         line_edit("tarnLineEditActuatorPhysicalWidth", ".Actuator.PhysicalWidth", "50.0")),
        (5, "labelDataboxPhysicalWidth", "Physical &databox width:",
         line_edit("tarnLineEditDataboxPhysicalWidth", ".Databox.PhysicalWidth", "10.0")),
        (7, "labelEdgeActuatorWidthPercent", "Width of &edge actuator(s) [%]:",
         line_edit("tarnLineEditEdgeActuatorWidthPercent", ".EdgeZone.WidthPercent", "50.0")),
        (8, "labelEdgeActuatorNbrPerSide", "&Number of edge actuators per side:",
         line_edit("tarnLineEditEdgeActuatorNbrPerSide", ".EdgeZone.NbrPerSide", "0")),
    ]) + [cell(r, 1, spacer(False, 20, 10, "Fixed")) for r in (3, 6, 9)]
    grid = layout("QGridLayout", "gridLayoutResponse", [
        cell(1, 0, settings_frame("frameResponseSettings", "gridLayoutResponseSettings", cells)),
        cell(1, 1, plot("tarnAnalogPlotWidgetActuatorResponseSum", ".Actuator.Response.Sum", (192, 0, 0), 45)),
        cell(2, 0, plot("tarnAnalogPlotWidgetActuatorResponse", ".Actuator.Response.Array", (192, 0, 192))),
        cell(2, 1, plot("tarnAnalogPlotWidgetActuatorResponseDiff", ".Actuator.Response.Diff", (0, 0, 192), 45)),
    ])
    return page("tabResponse", "Response", "Response", "Response Settings", [grid])


def mapping():
    w80 = max_width(80)
    cells = [
        cell(0, 0, buddy_label("labelCurrentMappingModel", "&Current mapping model:",
                               "tarnLineEditCurrentMappingModel"), 1, 2),
        cell(0, 2, line_edit("tarnLineEditCurrentMappingModel", ".Grade.MappingIndex", "0", w80 + BLUE)),
        cell(0, 3, push_button("tarnPushButtonCdControlCalculateMapping", ".CdControl.CalculateMapping",
                               "Calculate CD control &mapping", max_width(200)), 1, 2),
        cell(1, 0, spacer(False, 20, 10, "Fixed")),
        cell(2, 0, label("labelMappingBumpTest", "Bump test:")),
        cell(2, 1, label("labelMappingZoneNbr", "Zone #")),
        cell(2, 2, label("labelMappingDataboxNbr", "Databox #")),
        cell(2, 3, label("labelShrinkageParameters", "Shrinkage settings:")),
        cell(3, 0, buddy_label("labelMappingLowSide", "&Low side:", "tarnLineEditBumpTestZoneLow")),
        cell(3, 1, line_edit("tarnLineEditBumpTestZoneLow", ".BumpTest.ZoneLow", "2", w80 + CYAN)),
        cell(3, 2, line_edit("tarnLineEditBumpTestDataboxLow", ".BumpTest.DataboxLow", "1", w80 + CYAN)),
        cell(3, 3, buddy_label("labelShrinkageOrder", "Shrinkage &order:", "tarnLineEditShrinkageOrder")),
        cell(3, 4, line_edit("tarnLineEditShrinkageOrder", ".Shrinkage.Order", "5", w80 + CYAN)),
        cell(4, 0, buddy_label("labelMappingHighSide", "&High side:", "tarnLineEditBumpTestZoneHigh")),
        cell(4, 1, line_edit("tarnLineEditBumpTestZoneHigh", ".BumpTest.ZoneHigh", "65", w80 + CYAN)),
        cell(4, 2, line_edit("tarnLineEditBumpTestDataboxHigh", ".BumpTest.DataboxHigh", "330", w80 + CYAN)),
        cell(4, 3, buddy_label("labelShrinkageEdges", "Shrinkage &edges:", "tarnLineEditShrinkageEdges")),
        cell(4, 4, line_edit("tarnLineEditShrinkageEdges", ".Shrinkage.Edges", "2.5", w80 + CYAN)),
    ]
    grid = layout("QGridLayout", "gridLayoutMapping", [
        cell(0, 0, settings_frame("frameMappingSettings", "gridLayoutMappingSettings", cells, margins=False)),
        cell(1, 0, spacer()),
        cell(2, 0, plot("tarnAnalogPlotWidgetShrinkageProfileArray", ".Shrinkage.Profile.Array", (192, 0, 192))),
        cell(0, 1, column_table("tarnTableCenterDatabox", ".CdControl.Mapping", "Center databox", "Zone #",
                                editable=True, fixed_width=240), 3, 1),
    ])
    return page("tabMapping", "Mapping", "Mapping", "Mapping Settings", [grid])


# ---------------------------------------------------------------- page 4: Grades


def grades():
    def blue(disabled):
        return [("palette", base_palette(LIGHT_BLUE, disabled))]
    frame = settings_frame("frameGradeSettings", "gridLayoutGradeSettings", [
        cell(0, 0, buddy_label("labelCurrentGradeCode_2", "Current grade c&ode:", "tarnLineEditCurrentGradeCode_2")),
        cell(0, 1, line_edit("tarnLineEditCurrentGradeCode_2", ".Grade.CurrentCode", "")),
        cell(1, 0, buddy_label("labelCurrentGradeIndex_2", "&Current grade index",
                               "tarnLineEditCurrentGradeIndex_2")),
        cell(1, 1, line_edit("tarnLineEditCurrentGradeIndex_2", ".Grade.CurrentIndex", "0", blue(DISABLED_GRADES))),
        cell(2, 0, label("labelSizeOfTables", "Size of grade / model tables:")),
        cell(2, 1, value_label("tarnLabelNbrGradeEntries_2", ".NbrGradeEntries", "f.0", "1")),
        cell(1, 2, spacer(True, 40, 20)),
        cell(0, 3, check_box("tarnCheckBoxGradeEnableGeneralModel", ".Grade.EnableModels", "&General model", 0)),
        cell(0, 4, check_box("tarnCheckBoxGradeEnableResponseModel", ".Grade.EnableModels", "&Response model", 1)),
        cell(0, 5, check_box("tarnCheckBoxGradeEnableMappingModel", ".Grade.EnableModels", "&Mapping model", 2)),
        cell(1, 3, line_edit("tarnLineEditGeneralModel", ".Grade.GeneralIndex", "0", blue(DISABLED))),
        cell(1, 4, line_edit("tarnLineEditResponseModel", ".Grade.ResponseIndex", "0", blue(DISABLED))),
        cell(1, 5, line_edit("tarnLineEditMappingModel", ".Grade.MappingIndex", "0", blue(DISABLED))),
    ] + [cell(2, 3 + k, value_label(name, ".NbrGradeModels", "f.0", "1", [("index", n(k), True)]))
         for k, name in enumerate(("tarnLabelNbrGeneralModels", "tarnLabelNbrResponseModels",
                                   "tarnLabelNbrMappingModels"))])

    # Only the first table shows its row header; the hidden ones keep the template all the same,
    # so that every table takes one row per grade entry.
    def grade_table(name, pub, header, first=False, width=None, min_width=None):
        return column_table(name, pub + ";.Grade.CurrentIndex", header, "Grade #0", editable=True,
                            row_header=first, width=width, min_width=min_width, scroll_off=True, highlight=True)
    tables = widget("QScrollArea", "scrollAreaGradeTables", [("widgetResizable", b(True))], children=[
        widget("QWidget", "scrollAreaWidgetContentsGradeTables", children=[
            layout("QHBoxLayout", "horizontalLayoutGradeTables", [
                grade_table("tarnTableGradeCodeTable", ".Grade.CodeTable", "Grade code", True, min_width=230),
                grade_table("tarnTableGradeGeneralTable", ".Grade.GeneralTable", "General model", width=160),
                grade_table("tarnTableGradeResponseTable", ".Grade.ResponseTable", "Response model", width=160),
                grade_table("tarnTableGradeMappingTable", ".Grade.MappingTable", "Mapping model", width=160),
            ])])])

    def model_table(name, pub, index, columns, width):
        return column_table(name, pub + ";" + index, None, "Model #0", editable=True, swap=False, width=width,
                            highlight=True, columns=columns)

    def model_tab(name, title, layout_name, table):
        return tab(name, title, layout("QHBoxLayout", layout_name, [table]))
    sub = tabs("tabWidgetGradeTables", [
        tab("tabGradeCodeAndModelsTables", "Grade code + models tables",
            layout("QHBoxLayout", "horizontalLayoutGradeCodeAndModelsTables", [tables])),
        model_tab("tabGradeGeneralModelTable", "General model  table", "horizontalLayoutGeneralModelTable",
                  model_table("tarnTableGradeGeneralModel", ".Grade.GeneralModel", ".Grade.GeneralIndex",
                              ["Machine web length [m,EU]", "Machine reel speed [m/min]"], 220)),
        model_tab("tabGradeResonseModelTable", "Response model  table", "horizontalLayoutResonseModelTable",
                  model_table("tarnTableGradeResponseModel", ".Grade.ResponseModel", ".Grade.ResponseIndex",
                              ["Actuator relative gain", "Actuator gain reference", "Actuator response width"],
                              220)),
        model_tab("tabGradeMappingModelTable", "Mapping model  table", "horizontalLayoutGradeMappingModelTable",
                  model_table("tarnTableGradeMappingModel", ".Grade.MappingModel", ".Grade.MappingIndex",
                              ["Low zone", "Low databox", "High zone", "High databox", "Shrinkage order",
                               "Shrinkage edges"], 120)),
    ], 0, NORMAL)
    return page("tabGrades", "Grades", "Grades", "Grade Settings", [frame, sub], header_stem="Grade")


# ---------------------------------------------------------------- page 5: Scanner


def scanner():
    slider = widget("TarnSliderWidget", "tarnSliderScannerProfileMixing", WHITE + [
        ("minimum", n(0)), ("maximum", n(100)), ("singleStep", n(1)), ("orientation", enum("Qt::Horizontal")),
    ] + bound(".Scanner.Profile.Mixing"))
    cells = field_rows([
        (0, "labelScannerProfileTimeout", "Scanner profile sheet break &timeout [s]",
         line_edit("tarnLineEditScannerProfileTimeout", ".Scanner.Profile.Timeout", "120")),
        (1, "labelScannerProfileMaximum", "Scanner profile &maximum average [EU]",
         line_edit("tarnLineEditScannerProfileMaximum", ".Scanner.Profile.Maximum", "60")),
        (2, "labelScannerProfileMinimum", "Scanner profile minimum &average [EU]",
         line_edit("tarnLineEditScannerProfileMinimum", ".Scanner.Profile.Minimum", "30")),
        (3, "labelScannerProfileMax2Sigma", "Scanner profile maximum 2-&sigma [%]",
         line_edit("tarnLineEditScannerProfileMax2Sigma", ".Scanner.Profile.Max2Sigma", "20")),
        (4, "labelScannerProfileMinWidth", "Scanner profile minimum &width [%]",
         line_edit("tarnLineEditScannerProfileMinWidth", ".Scanner.Profile.MinWidth", "50")),
        (5, "labelScannerProfileEdgeLimit", "Scanner profile &edge limit [EU]",
         line_edit("tarnLineEditScannerProfileEdgeLimit", ".Scanner.Profile.EdgeLimit", "0")),
        (6, "labelScannerProfileMixing", "&Dry Weight / Basis Weight mixing [%]", slider),
    ]) + [
        cell(6, 2, line_edit("tarnLineEditScannerProfileMixing", ".Scanner.Profile.Mixing", "0", max_width(40))),
        cell(0, 4, check_box("tarnCheckBoxScannerProfileReversed", ".Scanner.Profile.Reversed",
                             "Scanner profile &reversed")),
        cell(1, 4, label("labelScannerHeartBeat_2", "Scanner / QCS link heart beat")),
        cell(1, 5, value_label("tarnLabelWidgetScannerHeartBeat_2", ".Scanner.Link.HeartBeat", "f.0", "-1")),
        cell(6, 4, label("labelScannerProfileMode", "Profiles calculation mode")),
        cell(6, 5, combo("tarnComboBoxScannerProfileMode", ".CdControl.Profile.Mode",
                         ["Plain profiles mode", "Moisture profiles mode"])),
        cell(0, 2, spacer(True, 20, 20)), cell(0, 3, spacer(True, 20, 20)), cell(0, 5, spacer(True, 20, 20)),
    ]
    histogram = widget("TarnHistogramWidget", "tarnHistogramScannerProfileArray", NORMAL + bound(
        ".Scanner.Profile.Array", [
            ("modeName", s("", notr=True), True), ("stateName", s("", notr=True), True),
            ("color1", color((0, 0, 127, 255)), True),
            ("minimumY", d(40), True), ("maximumY", d(50), True),
            ("centered", b(True), True), ("ignoreZeros", b(True), True),
        ]))
    return page("tabScanner", "Scanner", "Scanner", "Scanner Settings", [
        settings_frame("frameScannerSettings", "gridLayoutScannerSettings", cells),
        spacer(),
        label("labelScannerProfileTitle", "Scanner profile from QCS - unfiltered raw data", [("font", font(12, False))]),
        histogram,
    ])


# ---------------------------------------------------------------- pages 6 and 7: Simulation, Actuator


def simulation():
    cells = field_rows([
        (0, "labelSimulationProfileAverage", "&Average value of profile for simulation:",
         line_edit("tarnLineEditSimulationProfileAverage", ".Simulation.ProfileAverage", "45.0")),
        (1, "labelSimulationEdgeDataboxes", "&Zeroed simulation edge databoxes:",
         line_edit("tarnLineEditSimulationEdgeDataboxes", ".Simulation.EdgeDataboxes", "5")),
        (2, "labelSimulationRandomNoise", "Random &noise for simulation:",
         line_edit("tarnLineEditSimulationRandomNoise", ".Simulation.RandomNoise", "0.2")),
        (3, "labelSimulationRandomWalk", "Random &walk for simulation:",
         line_edit("tarnLineEditSimulationRandomWalk", ".Simulation.RandomWalk", "0.1")),
        (4, "labelSimulationRandomBump", "Random zone &bump [%,EU]:",
         line_edit("tarnLineEditSimulationRandomBump", ".Simulation.RandomBump", "5")),
        (5, "labelSimulationScannerCycleTime", "Simulation scan &time [s.*] (0 disables):",
         line_edit("tarnLineEditSimulationScannerCycleTime", ".Simulation.ScannerCycleTime", "20")),
        (6, "labelSimulationLowerOffset", "Simultion lower side databox offset",
         line_edit("tarnLineEditSimulationLowerOffset", ".Simulation.LowerOffset", "0")),
        (7, "labelSimulationUpperOffset", "Simultion upper side databox offset",
         line_edit("tarnLineEditSimulationUpperOffset", ".Simulation.UpperOffset", "0")),
        (8, "labelInitializeSimulation", "CD control simulation:",
         push_button("tarnPushButtonInitializeSimulation", ".Simulation.Initialize", "&Initialize Simulation")),
    ]) + [cell(0, 2, spacer(True, 40, 20))]
    frame = settings_frame("frameSimulationSettings", "gridLayoutSimulationSettings", cells)
    frame.props += WHITE
    grid = layout("QGridLayout", "gridLayoutSimulation", [
        cell(0, 0, frame),
        cell(1, 0, spacer()),
        cell(2, 0, plot("tarnAnalogPlotWidgetScannerProfileArray", ".Scanner.Profile.Array", (192, 0, 0))),
        cell(0, 2, column_table("tarnTableScannerProfileArray", ".Scanner.Profile.Array", "Simulation Profile",
                                editable=True, fixed_width=240), 3, 1),
    ])
    return page("tabSimulation", "Simulation", "Simulation", "Simulation Settings", [grid])


OFFSHEET_MODES = ["move to minimum position", "no positioning movement", "exactly to last neighbor",
                  "parallel to last neighbor", "unmodified control delta"]


def actuator():
    def pair(row, col, label_name, text, field):
        return [cell(row, col, buddy_label(label_name, text, field.name)), cell(row, col + 1, field)]
    cells = []
    for row, label_name, text, name, pub, initial in [
            (0, "labelActuatorPositionMaximum", "Actuator &maximum position", "tarnLineEditActuatorPositionMaximum",
             ".Actuator.Position.Maximum", "100.0"),
            (1, "labelCdControlPositionMaximum", "CD control ma&ximum position", "tarnLineEditCdControlPositionMaximum",
             ".CdControl.Position.Maximum", "99.0"),
            (2, "labelCdControlPositionAverage", "CD control a&verage position", "tarnLineEditCdControlPositionAverage",
             ".CdControl.Position.Average", "50.0"),
            (3, "labelCdControlPositionMinimum", "CD control m&inimum position", "tarnLineEditCdControlPositionMinimum",
             ".CdControl.Position.Minimum", "1.0"),
            (4, "labelActuatorPositionMinimum", "Actuator mi&nimum position", "tarnLineEditActuatorPositionMinimum",
             ".Actuator.Position.Minimum", "0.0"),
            (5, "labelActuatorPositionDeadband", "Actuator positioning &deadband",
             "tarnLineEditActuatorPositionDeadband", ".Actuator.Position.Deadband", "0.1")]:
        cells += pair(row, 0, label_name, text, line_edit(name, pub, initial))
    cells += pair(6, 0, "labelActuatorOffsheetZonesMode", "Actuator &offsheet zones mode",
                  combo("tarnComboBoxActuatorOffsheetZonesMode", ".Actuator.OffsheetZones.Mode", OFFSHEET_MODES))
    cells += pair(7, 0, "labelActuatorHeartBeat_2", "Actuator link heart beat",
                  value_label("tarnLabelActuatorHeartBeat_2", ".Actuator.Link.HeartBeat", "f.0", "-1"))
    for row, label_name, text, name, pub, initial in [
            (0, "labelActuatorStepsForFullRange", "Actuator steps f&ull range (0 disables)",
             "tarnLineEditActuatorStepsForFullRange", ".Actuator.StepsForFullRange", "0"),
            (1, "labelActuatorMaximumDifference", "Actuator maximum diff&erence (0 disabl.)",
             "tarnLineEditActuatorMaximumDifference", ".Actuator.Difference.Maximum", "0"),
            (2, "labelActuatorMaximumBending", "Actuator maximum &bending (0 disables)",
             "tarnLineEditActuatorMaximumBending", ".Actuator.Bending.Maximum", "0"),
            (3, "labelActuatorMaximumStepping", "Actuator maximum &stepping (0 disables)",
             "tarnLineEditActuatorMaximumStepping", ".Actuator.Stepping.Maximum", "0"),
            (4, "labelActuatorTimeConstant", "Actuator system &time constant [s]",
             "tarnLineEditActuatorTimeConstant", ".Actuator.TimeConstant", "120"),
            (5, "labelActuatorSystemCycleTime", "Actuator system c&ycle time (0 disables)",
             "tarnLineEditActuatorSystemCycleTime", ".Actuator.SystemCycleTime", "10")]:
        cells += pair(row, 3, label_name, text, line_edit(name, pub, initial))
    # These four texts are the same in every language.
    cells += [
        cell(6, 3, check_box("tarnCheckBoxActuatorAccelerationMode", ".Actuator.AccelerationMode",
                             "Actuator system acceleration mode", notr=True)),
        cell(6, 4, check_box("tarnCheckBoxActuatorWaitUntilPositioned", ".Actuator.WaitForPositioned",
                             "Actuator system wait for positioned", notr=True)),
        cell(7, 3, check_box("tarnCheckBoxActuatorNoRealFeedbacks", ".Actuator.NoRealFeedbacks",
                             "Actuator system no real feedbacks", notr=True)),
        cell(7, 4, check_box("tarnCheckBoxActuatorNoRealStatus", ".Actuator.NoRealStatus",
                             "Actuator system no real status", notr=True)),
        cell(0, 2, spacer(True, 40, 20)),
    ]

    def zone_column(name, pub, header, first=False):
        return column_table(name, pub, header, "Zone #", row_header=first, width=150, scroll_off=True,
                            min_width=240 if first else None)
    tables = widget("QScrollArea", "scrollAreaSetpointsFeedbacks", [("widgetResizable", b(True))], children=[
        widget("QWidget", "scrollAreaWidgetContentsSetpointsFeedbacks", children=[
            layout("QHBoxLayout", "horizontalLayoutSetpointsFeedbacks", [
                zone_column("tarnTableActuatorSetpoints", ".Actuator.Setpoint.Array", "Setpoints", True),
                zone_column("tarnTableActuatorSetpointsReal", ".Actuator.SetpointReal.Array", "Real setpoints"),
                zone_column("tarnTableActuatorFeedbacksReal", ".Actuator.FeedbackReal.Array", "Real feedbacks"),
                zone_column("tarnTableActuatorFeedbacks", ".Actuator.Feedback.Array", "Feedbacks"),
            ])])])
    histogram = widget("TarnHistogramWidget", "tarnHistogramActuatorFeedbackArray", NORMAL + [
        ("minimumSize", size(0, 150))] + bound(".Actuator.FeedbackReal.Array;.Actuator.Feedback.Array", [
            ("color1", color((192, 0, 0, 180)), True), ("color2", color((0, 192, 255, 180)), True),
            ("modeName", s(".Actuator.ZoneMode", notr=True), True),
            ("modeBrush", brush((0, 0, 0, 255), "BDiagPattern"), True),
            ("stateName", s(".Actuator.ZoneStatus", notr=True), True),
            ("stateBrush", brush((255, 255, 127, 180)), True),
        ]))
    return page("tabActuator", "Actuator", "Actuator", "Actuator Settings", [
        settings_frame("frameActuatorSettings", "gridLayoutActuatorSettings", cells), tables, histogram])


# ---------------------------------------------------------------- pages 8 and 9: Optimization, Adaption


def optimization():
    slider = widget("TarnSliderWidget", "tarnSliderCdControlOptimizationControls", WHITE + [
        ("minimum", n(0)), ("maximum", n(100)), ("singleStep", n(1)), ("pageStep", n(10)), ("value", n(100)),
        ("tracking", b(False)), ("orientation", enum("Qt::Horizontal")),
    ] + bound(".CdControl.Optimization.Controls"))
    cells = field_rows([
        (0, "labelCdControlOptimizationMode", "CD control optimization &mode",
         combo("tarnComboBoxCdControlOptimizationMode", ".CdControl.Optimization.Mode",
               ["No optimization mode", "Average optimization", "Minimum optimization", "Maximum optimization"])),
        (1, "labelCdControlOptimizationControls", "CD &control absolute-relative smoothing", slider),
        (2, "labelCdControlOptimizationSmoothing", "CD control actuator &smoothing factor",
         line_edit("tarnLineEditCdControlOptimizationSmoothing", ".CdControl.Optimization.Smoothing", "0.1")),
        (3, "labelCdControlOptimizationSplitting", "CD control frequency splitting &factor",
         line_edit("tarnLineEditCdControlOptimizationSplitting", ".CdControl.Optimization.Splitting", "0.0")),
        (4, "labelProfileFilterParameter", "Profile filter &parameter (< 1 exp. filter)",
         line_edit("tarnLineEditProfileFilterParameter", ".FilteredProfile.Parameter", "0.2")),
        (5, "labelProfileFilterAdaption", "Filter adaption parameter (0 disables)",
         line_edit("tarnLineEditProfileFilterAdaption", ".FilteredProfile.Adaption", "0")),
        (6, "labelProfileFilter2SigmaLimit", "Filter &depth switching 2-sigma limit",
         line_edit("tarnLineEditProfileFilter2SigmaLimit", ".FilteredProfile.2SigmaLimit", "0")),
    ]) + [cell(0, 2, spacer(True, 40, 20))]
    grid = layout("QGridLayout", "gridLayoutOptimization", [
        cell(0, 0, settings_frame("frameOptimizationSettings", "gridLayoutOptimizationSettings", cells)),
        cell(1, 0, spacer()),
        cell(2, 0, plot("tarnAnalogPlotWidgetCdControlOptimizationFrequencies", ".CdControl.Optimization.Frequencies",
                        (0, 0, 192))),
        cell(0, 1, column_table("tarnTableCdControlOptimizationFrequencies", ".CdControl.Optimization.Frequencies",
                                "Optimization Frequencies", editable=True, fixed_width=240), 3, 1),
    ])
    return page("tabOptimization", "Optimization", "Optimization", "Optimization Settings", [grid])


def adaption():
    w50 = max_width(50)
    sunken = [("minimumSize", size(80, 0))]
    frame = widget("QFrame", "frameAdaptionDisplay", NORMAL + [
        ("frameShape", enum("QFrame::StyledPanel")), ("frameShadow", enum("QFrame::Sunken")),
    ], children=[layout("QHBoxLayout", "horizontalLayoutAdaption", [
        label("labelAdaptionCdControlCounter", "CD control counter:"),
        value_label("tarnLabelCdControlCounter_2", ".CdControl.Counter", "f.0", "4", sunken),
        spacer(True, 40, 20),
        label("labelMachineRemainingDelay", "Remaining delay [s]:"),
        value_label("tarnLabelMachineRemainingDelay", ".Machine.RemainingDelay", "f.0", "0", sunken),
        spacer(True, 40, 20),
        buddy_label("labelAdaptionCorrelationEnable", "&Enable automatic adaption",
                    "tarnCheckBoxAdaptionCorrelationEnable"),
        check_box("tarnCheckBoxAdaptionCorrelationEnable", ".CdControl.Correlation.Enable", "", notr=True),
    ])])

    def auto_scale(name, checked=False):
        return widget("QCheckBox", name, WHITE + [("text", s("auto-scale")), ("checked", b(checked))])
    delta = tab("tabAdaptionModelSensorDelta", "Model / Sensor Delta", layout(
        "QVBoxLayout", "verticalLayoutAdaptionModelSensorDelta", [
            layout("QHBoxLayout", "horizontalLayoutAdaptionModelSensorDeltaAutoScaleY", [
                buddy_label("labelAdaptionSensorDeltaFiltering", "Sensor delta filtering:"),
                line_edit("tarnLineEditAdaptionSensorDeltaFiltering", ".CdControl.SensorDelta.Filter", "5", w50),
                spacer(True, 40, 20),
                auto_scale("checkBoxAdaptionModelSensorDeltaAutoScaleY"),
            ]),
            plot("tarnAnalogPlotModelSensorDelta", ".CdControl.ModelDelta.Array;.CdControl.SensorDelta.Array",
                 min_scale=0, xtitle="QCS Databoxes", ytitle="CD Model / Sensor Delta"),
        ]))
    filtered = tab("tabAdaptionModelSensorDeltaFiltered", "Model / Sensor Delta Filtered", layout(
        "QVBoxLayout", "verticalLayoutAdaptionModelSensorDeltaFiltered", [
            layout("QHBoxLayout", "horizontalLayoutAdaptionModelSensorDeltaFilteredAutoScaleY", [
                label("labelAdaptionCorrelationFilter", "Correlation filtering:"),
                line_edit("tarnLineEditAdaptionCorrelationFilter", ".CdControl.Correlation.Filter", "25", w50),
                spacer(True, 40, 20),
                label("labelAdaptionCorrelationWeightingLimit", "Correlation weighting limit:"),
                line_edit("tarnLineEditAdaptionCorrelationWeightingLimit", ".CdControl.Correlation.Weight.Limit",
                          "0", w50),
                spacer(True, 40, 20),
                auto_scale("checkBoxAdaptionModelSensorDeltaFilteredAutoScaleY"),
            ]),
            plot("tarnAnalogPlotModelSensorDeltaFiltered",
                 ".CdControl.ModelDelta.Filtered;.CdControl.SensorDelta.Filtered;.CdControl.Correlation.Weight.Array",
                 min_scale=0, xtitle="QCS Databoxes", ytitle="CD Model / Sensor Delta Filtered"),
        ]))
    cmap = widget("TarnColorMapWidget", "tarnColorMapModelSensorCorrelation", NORMAL + [
        ("minimumSize", size(600, 0))] + bound(".CdControl.Correlation.Coeff", [
            ("alpha", n(255), True), ("biCubicSpline", b(True), True), ("autoScaleZ", b(True), True)]))
    correlation = tab("tabAdaptionModelSensorCorrelation", "Model / Sensor Correlation", layout(
        "QHBoxLayout", "horizontalLayoutAdaptionModelSensorCorrelation", [
            layout("QVBoxLayout", "verticalLayoutModelSensorCorrelation", [
                layout("QHBoxLayout", "horizontalLayoutMappedProfileHistory", [
                    label("labelAdaptionCorrelationMode", "Correlation mode:"),
                    line_edit("tarnLineEditAdaptionCorrelationMode", ".CdControl.Correlation.Mode", "2", w50),
                    spacer(True, 40, 20),
                    widget("QCheckBox", "checkBoxModelSensorCorrelationBiCubicSpline",
                           WHITE + [("text", s("spline")), ("checked", b(True))]),
                    widget("QCheckBox", "checkBoxModelSensorCorrelationShowContour",
                           WHITE + [("text", s("contour")), ("checked", b(False))]),
                    auto_scale("checkBoxModelSensorCorrelationAutoScaleZ", True),
                ]),
                cmap,
            ]),
            spacer(True, 40, 20),
        ]))

    def trend(name, pub, header, first=False):
        return column_table(name, pub, header, "#" if first else "Databox #", row_header=first, width=150,
                            scroll_off=True, min_width=200 if first else None)
    trends = widget("QScrollArea", "scrollAreaCorrelationNumericalTrends", [("widgetResizable", b(True))], children=[
        widget("QWidget", "scrollAreaWidgetContentsCorrelationNumericalTrends2", children=[
            layout("QHBoxLayout", "horizontalLayoutCorrelationNumericalTrends2", [
                trend("tarnTableCdControlCorrelationTrendTime", ".CdControl.Correlation.Trend.Time", "Time stamp",
                      True),
                trend("tarnTableCdControlCorrelationTrendCoeff", ".CdControl.Correlation.Trend.Coeff", "Coefficient"),
                trend("tarnTableCdControlCorrelationTrendLowerRaw", ".CdControl.Correlation.Trend.LowerRaw",
                      "Lower raw dbx"),
                trend("tarnTableCdControlCorrelationTrendLower", ".CdControl.Correlation.Trend.Lower", "Lower databox"),
                trend("tarnTableCdControlCorrelationTrendUpperRaw", ".CdControl.Correlation.Trend.UpperRaw",
                      "Upper raw dbx"),
                trend("tarnTableCdControlCorrelationTrendUpper", ".CdControl.Correlation.Trend.Upper", "Upper databox"),
            ])])])
    numerical = tab("tabCorrelationNumericalTrends", "Correlation Numerical Trends", layout(
        "QVBoxLayout", "verticalLayoutCorrelationNumericalTrends", [
            layout("QHBoxLayout", "horizontalLayoutClearCorrelationTrends", [
                label("labelAdaptionCorrelationLimit", "Coefficient minimum:"),
                line_edit("tarnLineEditAdaptionCorrelationLimit", ".CdControl.Correlation.Limit", "20", w50),
                spacer(True, 40, 20),
                label("labelAdaptionCorrelationRange", "Databox range:"),
                line_edit("tarnLineEditAdaptionCorrelationRange", ".CdControl.Correlation.Range", "5", w50),
                spacer(True, 40, 20),
                label("labelAdaptionCorrelationDepth", "Averaging depth:"),
                line_edit("tarnLineEditAdaptionCorrelationDepth", ".CdControl.Correlation.Depth", "10", w50),
                spacer(True, 40, 20),
                push_button("tarnPushButtonClearCorrelationTrends", ".CdControl.Correlation.Trend.Clear",
                            "Clear trends"),
            ]),
            trends,
        ]))
    sub = tabs("tabWidgetAdaption", [delta, filtered, correlation, numerical], 0, NORMAL)
    return page("tabAdaption", "Adaption", "Adaption", "Adaption Display", [frame, sub])


# ---------------------------------------------------------------- page 10: Bending


def bending():
    box = widget("TarnGroupBoxWidget", "tarnGroupBoxSliceLipBending", [
        ("title", s("", notr=True)), ("flat", b(True)),
    ] + bound(".CdControl.ActuatorType", [("values", s("4", notr=True), True), ("inverted", b(False), True)]),
        children=[layout("QVBoxLayout", "verticalLayoutSliceLipBending", [
            header_of("Bending", "Bending Display"),
            spacer(),
            plot("tarnAnalogPlotSliceLipGeometry", ".Actuator.SliceLip.Geometry", None, 80,
                 [("autoScaleY", b(True), True)], "Actuator Zone (x10)", "Slice Lip Geometry"),
            plot("tarnAnalogPlotSliceLipBending", ".Actuator.SliceLip.Bending", (255, 0, 0), 80,
                 [("autoScaleY", b(True), True)], "Actuator Zone", "Slice Lip Bending"),
        ], [("leftMargin", n(0)), ("topMargin", n(0)), ("rightMargin", n(0)), ("bottomMargin", n(0)),
            ("sizeConstraint", enum("QLayout::SetMaximumSize"))])])
    return tab("tabBending", "Bending", layout("QVBoxLayout", "verticalLayoutBending", [box]))


# ---------------------------------------------------------------- connections and the whole form


def connections():
    rows = []
    for box, target in (("checkBoxAdaptionModelSensorDeltaAutoScaleY", "tarnAnalogPlotModelSensorDelta"),
                        ("checkBoxAdaptionModelSensorDeltaFilteredAutoScaleY",
                         "tarnAnalogPlotModelSensorDeltaFiltered")):
        rows.append((box, "clicked(bool)", target, "setAutoScaleY(bool)"))
        rows.append((target, "autoScaleY(bool)", box, "setChecked(bool)"))
    cmap = "tarnColorMapModelSensorCorrelation"
    for box, slot, signal in (("checkBoxModelSensorCorrelationBiCubicSpline", "setBiCubicSpline", "biCubicSpline"),
                              ("checkBoxModelSensorCorrelationShowContour", "showContour", "contourShown"),
                              ("checkBoxModelSensorCorrelationAutoScaleZ", "setAutoScaleZ", "autoScaleZ")):
        rows.append((box, "clicked(bool)", cmap, slot + "(bool)"))
        rows.append((cmap, signal + "(bool)", box, "setChecked(bool)"))
    out = [" <connections>"]
    for sender, signal, receiver, slot in rows:
        out.append("  <connection><sender>%s</sender><signal>%s</signal><receiver>%s</receiver><slot>%s</slot>"
                   "</connection>" % (sender, signal, receiver, slot))
    out.append(" </connections>")
    return "\n".join(out)


def form():
    pages = tabs("tabWidgetCdTuning", [
        general(), response(), mapping(), grades(), scanner(), simulation(), actuator(), optimization(),
        adaption(), bending(),
    ], 0, [("font", font(bold=True))])
    auto = widget("TarnAutoConnectWidget", "tarnAutoConnect", [
        ("enabled", b(False)),
        ("prefix", s("", notr=True), True),
        ("ipaddress", s("localhost", notr=True), True),
        ("serviceport", s("4801", notr=True), True),
    ])
    top = widget("QWidget", "GenericWidget", [
        ("geometry", "<rect><x>0</x><y>0</y><width>969</width><height>796</height></rect>"),
        ("contextMenuPolicy", enum("Qt::ActionsContextMenu")),
        ("windowTitle", s("tarn-CD-tuning")),
        ("windowIcon", '<iconset resource="%s"><normaloff>%s</normaloff>%s</iconset>' % (QRC, ICON, ICON)),
    ], children=[layout("QVBoxLayout", "verticalLayoutGenericWidget", [pages, auto], [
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
