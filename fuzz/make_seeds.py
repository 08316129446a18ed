#!/usr/bin/env python3
"""Writes the seed corpora under corpus/<target>/ (of webservice only the whole HTTP answers,
http_*): documents shaped as the site simulator (tools/sitesim) and the tests send them. Run again after changing it; the
files are checked in."""
import json
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
DECL = '<?xml version="1.0" encoding="UTF-8"?>'


def write(target, name, data):
    folder = os.path.join(HERE, 'corpus', target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode('utf-8')
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


# ---- robot control server documents (simulator shapes, test cases) -------------------
status = (DECL + '<Message><Type>ROBOT_STATUS</Type><MapCode>ZM1</MapCode><Robot><Id>7</Id><IP>127.0.0.1</IP>'
          '<Pos x="2000" y="3000"/><LiftHeight>0</LiftHeight><Direction>90</Direction><Weight>0</Weight>'
          '<Battery>80</Battery><Status>2</Status><AlarmMain>2</AlarmMain><AlarmSub>5</AlarmSub><Stop>0</Stop>'
          '<Stay>0</Stay><HasCar>0</HasCar><Remove>0</Remove><Change>0</Change><Version>SIM-1.0</Version>'
          '<RollerStatus>0</RollerStatus></Robot><Pod><Id>100100</Id><Direction>0</Direction><Bind>0</Bind></Pod>'
          '<Box num="2"><BoxId id="0">B0</BoxId><BoxId id="1">B1</BoxId></Box></Message>')
documents = {
    'robot_status': status,
    'robot_path': DECL + '<Message><Type>ROBOT_PATH</Type><MapCode>ZM1</MapCode><RobotId>7</RobotId><Paths>'
                  '<Path x="2" y="3"/><Path x="2" y="4"/><Path x="3" y="4"/></Paths></Message>',
    'charge_info': DECL + '<Message><Type>CHARGE_INFO</Type><MapCode>ZM1</MapCode><Charges>'
                   '<Charge Exclude="0" X="1" Y="23" Robot="7" Vol="48.0" Amp="20.0" Status="1" Uuid="ZM1-pile-1" Full="0"/>'
                   '<Charge Exclude="0" X="12" Y="3" Robot="0" Vol="48.0" Amp="0.0" Status="1" Uuid="ZM1-pile-2" Full="0"/>'
                   '</Charges></Message>',
    'block_cell': DECL + '<Message><Type>BLOCK_CELL</Type><MapCode>ZM1</MapCode><RobotId>7</RobotId><Blocks>'
                  '<Block x="2" y="4"/></Blocks></Message>',
    'robot_offline': '<Message><Type>ROBOT_OFFLINE</Type><MapCode>ZM1</MapCode><Robots Count="2">'
                     '<Robot><Id>21</Id><Status>3</Status><Pos x="5" y="6"/><Pod><Id>0</Id></Pod></Robot>'
                     '<Robot><Id>22</Id><Status>4</Status><Pod><Id>P9</Id><Direction>180</Direction></Pod></Robot>'
                     '</Robots></Message>',
    'slam_laser': '<Message><Type>SLAM_LASER_INFO</Type><MapCode>ZM1</MapCode>'
                  '<Robot PosX="1000" PosY="2000" angle="90">41</Robot><SeqType>0</SeqType>'
                  '<PointNum>2</PointNum><PointData>3:5</PointData></Message>',
    'trp_block_cell': '<Message><Type>TRP_BLOCK_CELL</Type><MapCode>ZM1</MapCode><RobotId>51</RobotId>'
                      '<Blocks form="2" width="30" length="40" x="1" y="2"/></Message>',
    'take_offline_rsp': '<Message><Type>TAKE_OFFLINE_RSP</Type><Uuid>u-1</Uuid><Result><Status>1</Status></Result></Message>',
    'task': '<Message><Type>ZOR_TASK</Type><MapCode>ZM1</MapCode><RobotId>7</RobotId><TaskId>T-1</TaskId>'
            '<Status>1</Status></Message>',
    'valid_num': '<Message><Type>ROBOT_VALID_NUM</Type><Result><Status>1</Status></Result></Message>',
    'alarm': DECL + '<AlarmMessage><AlarmModule>1</AlarmModule><MainType>1</MainType><SubType>3</SubType>'
             '<AlarmSource>7</AlarmSource><AlarmStatus>1</AlarmStatus><AlarmGuid>SIM-ALARM-1</AlarmGuid>'
             '<AlarmLevel>2</AlarmLevel><RobotProcess>0</RobotProcess><AlarmTime>2024-01-01 00:00:10</AlarmTime>'
             '<EndTime></EndTime><AlarmParam1></AlarmParam1><AlarmParam2></AlarmParam2><AlarmX>4</AlarmX>'
             '<AlarmY>5</AlarmY></AlarmMessage>',
}
for name, doc in documents.items():
    write('dispatcher', name, doc)

# ---- unit frames and the message containers ---------------------------------------------
def body(kind, payload, announced=None):
    payload = payload.encode('utf-8') if isinstance(payload, str) else payload
    length = len(payload) if announced is None else announced
    return struct.pack('<BBbbI', kind, 0, 0, 0, length) + bytes(64) + payload


frames = {
    'published_status': body(6, status),
    'register': body(1, DECL + '<UnitStart>tcp://127.0.0.1:5555</UnitStart>'),
    'keepalive': body(4, b''),
    'announces_more': body(6, 'short', announced=4000),
    'short_header': body(2, b'')[:40],
}
for name, frame in frames.items():
    write('unit_frame', name, frame)


def container(mode, parts):
    # mode byte, frame count - 1, then every frame but the last with a 16-bit length.
    data = bytes([mode, len(parts) - 1])
    for part in parts[:-1]:
        data += struct.pack('<H', len(part)) + part
    return data + parts[-1]


for target, modes in (('netclient_msg', (0, 1)), ('client_zmq_msg', (2, 3))):
    write(target, 'client_body', container(modes[0], [frames['published_status']]))
    write(target, 'server_identity_body', container(modes[1], [b'unit-7', frames['register']]))
    write(target, 'server_extra_frame', container(modes[1], [b'unit-8', frames['keepalive'], b'extra']))
    write(target, 'long_identity', container(modes[1], [b'x' * 40, frames['keepalive']]))
    write(target, 'announces_more', container(modes[0], [frames['announces_more']]))

# ---- task platform frames ---------------------------------------------------------------
def tps(payload):
    payload = payload.encode('utf-8')
    return b'QVRM' + struct.pack('>I', len(payload)) + payload


reply = DECL + '<Message><Type>TPS_RSP</Type><Status>1</Status></Message>'
write('tps_frame', 'one_reply', bytes([64, 16]) + tps(reply))
write('tps_frame', 'two_replies_noise', bytes([8, 5]) + b'noise' + tps(reply) + tps('<Message/>'))
write('tps_frame', 'too_long', bytes([0, 3]) + b'QVRM' + struct.pack('>I', 100000) + b'abc')

# ---- the XML reader ---------------------------------------------------------------------
write('markup', 'status', status)
write('markup', 'attributes_entities',
      '<?xml version="1.0"?><!-- c --><Root a="1" b=\'2\'><Item id="x&amp;y">t&lt;1&gt;</Item>'
      '<![CDATA[raw <text>]]><Empty/><Deep><A><B><C>v</C></B></A></Deep></Root>')

# ---- a recording's whole map record beside box rows, as the player loads it ----------------
def map_record(flags=0, code=b'M1', ip=b'10.0.0.9', ground=b'GT', name=b'Hall', numbers=(2, 100, 100, 0, 0, 0, 2),
               box=(0, b''), prefix=b'', middle=b'', repeat=0, rest=b'', repeats=(1, 1, 1, 1), cancel=None):
    """The input map_record.cpp reads: flags (16 added with a cancel), four repeated texts, seven
    numbers, box rows, content."""
    out = bytes([flags | 16, cancel]) if cancel is not None else bytes([flags])
    for text, times in zip((code, ip, ground, name), repeats):
        out += struct.pack('<HH', len(text), times) + text
    out += bytes(n & 0xff for n in numbers)
    out += struct.pack('<HH', box[0], len(box[1])) + box[1]
    out += struct.pack('<H', len(prefix)) + prefix + struct.pack('<H', len(middle)) + middle
    return out + struct.pack('<H', repeat) + rest


grid = (b'<Map><MapName>Hall</MapName><MapType>2</MapType><Row>2</Row><Col>3</Col><LeftBottomPos><Row>-1</Row>'
        b'<Col>0</Col></LeftBottomPos><RowInfo><Mask Direction="15">1</Mask><Mask Direction="3" fXpos="0.5" fYpos="0.2"'
        b' QRCode="Q1">26</Mask><Mask fXposOffset="0.5" bTP="1">10</Mask></RowInfo><RowInfo><Mask>1</Mask></RowInfo>'
        b'</Map>')
point = b'<PointInfo><id>7</id><xpos>1.0</xpos><ypos>1.0</ypos><value>3</value><NeighbInfo><id>8</id></NeighbInfo></PointInfo>'
write('map_record', 'grid', map_record(rest=grid, box=(3, b'B1,B2,')))
write('map_record', 'point_map', map_record(flags=1, prefix=b'<MapCfg><MapQRCode>Q</MapQRCode><Row>1</Row><Col>1</Col>',
                                            middle=point, repeat=3, rest=b'</MapCfg>'))
write('map_record', 'without_row_id', map_record(flags=2, rest=grid))
write('map_record', 'flooded_points', map_record(prefix=b'<Map><Row>2</Row><Col>3</Col>', middle=b'<PointInfo/>',
                                                 repeat=60000, rest=b'</Map>', code=b'C' * 4000))
write('map_record', 'long_texts', map_record(code=b'x' * 1000, repeats=(4000, 4000, 4000, 4000), ip=b'y' * 1000,
                                             ground=b'z' * 1000, name=b'w' * 1000, rest=grid))
write('map_record', 'crossings_and_boxes',
      map_record(prefix=b'<Map><Row>8</Row><Col>8</Col><RowInfo>',
                 middle=b'<Mask QRCode="' + b'Q' * 2000 + b'">26</Mask>', repeat=8, rest=b'</RowInfo></Map>',
                 box=(2000, b',' * 511), numbers=(2, 100, 100, 0, 0, 0, 511)))
write('map_record', 'declared_rows', map_record(prefix=b'<Map><Row>4000000</Row><Col>1</Col>', middle=b'<Junk/>',
                                                repeat=20000, rest=b'</Map>'))
# Kept in UTF-16 (little- and big-endian): texts past their bounds, a point map with
# characters of every length.
write('map_record', 'utf16_long_texts', map_record(flags=4, code=b'x' * 1000, repeats=(4000, 4000, 4000, 4000),
                                                   ip=b'y' * 1000, ground=b'z' * 1000, name=b'w' * 1000, rest=grid))
write('map_record', 'utf16be_point_map',
      map_record(flags=1 | 4 | 8, name='Hall \u5730 \u00e9 \U0001d11e'.encode('utf-8'),
                 prefix=b'<MapCfg><MapQRCode>Q</MapQRCode><Row>1</Row><Col>1</Col>', middle=point, repeat=3,
                 rest=b'</MapCfg>'))
write('map_record', 'utf16_without_row_id', map_record(flags=2 | 4, code=b'x' * 1000, repeats=(4000, 1, 1, 1),
                                                       rest=grid))
# Cancelled part-way: early in the reading, and late, after the last table was read.
write('map_record', 'cancel_early', map_record(rest=grid, cancel=8))
write('map_record', 'cancel_late', map_record(rest=grid, cancel=140))

# ---- the map documents (first byte: which reader) ----------------------------------------
map_docs = {
    'topology': (0, DECL + '<MapCfg><MapName>Hall</MapName><MapType>5</MapType><MapQRCode>Q0</MapQRCode>'
                    '<Row>3</Row><Col>4</Col><PointInfo><id>5</id><xpos>1.000</xpos><ypos>2.000</ypos>'
                    '<width>1.200</width><height>1.000</height><value areaCode="4">19</value><narrow>1</narrow>'
                    '<RoadProperty>0</RoadProperty><Rot>0</Rot><alldirRot>0</alldirRot><Dir>1</Dir><allDir>9</allDir>'
                    '<TranZoneType ParkType="2">1</TranZoneType><NeighbInfo><id>7</id><distance>2.500</distance>'
                    '<Rever>0</Rever><Speed>1.5</Speed><Ultrasonic>3</Ultrasonic><PodDir>-1</PodDir><id>9</id>'
                    '<Rever>1</Rever><Speed>0.0</Speed><PodDir>90</PodDir></NeighbInfo></PointInfo>'
                    '<PointInfo><id>7</id><xpos>3.500</xpos><ypos>2.000</ypos><value>26</value><qrcode>QR7</qrcode>'
                    '<xposnew>3.000</xposnew><yposnew>2.000</yposnew><nCoor>12a</nCoor><TranZoneType ParkType="-1">0'
                    '</TranZoneType><NeighbInfo><id>5</id></NeighbInfo></PointInfo>'
                    '<PointInfo><id>9</id><xpos>1.000</xpos><value>28</value><SelfType>3</SelfType></PointInfo>'
                    '</MapCfg>'),
    'background': (1, DECL + '<MapRetCfg><MapRet><Point xpos="10" ypos="20"/><Point xpos="30" ypos="40"/>'
                      '<Area color_a="255" color_r="218" color_g="220" color_b="223"/></MapRet>'
                      '<RetName start_x="1" start_y="2" end_x="3" end_y="4" size="16.000000" font="Arial" '
                      'font_color_a="1" font_color_r="0.501961" font_color_g="0.000000" '
                      'font_color_b="1.000000">Dock</RetName></MapRetCfg>'),
    'spin': (2, DECL + '<MapSpinInfo><Point><Switch>1</Switch><Type>0</Type><Xpos>3</Xpos><Ypos>2</Ypos></Point>'
                '<Point><Switch>0</Switch><Type>9</Type><Xpos>4</Xpos></Point></MapSpinInfo>'),
    'qrcodes': (3, DECL + '<MapQRCodes Main="M"><QRCode>a</QRCode><QRCode>b&amp;c</QRCode></MapQRCodes>'),
    'point_info': (4, DECL + '<MapPointInfo/><PointInfo><x>3</x><y>2</y><fxpos>0.500</fxpos><fypos>0.000</fypos>'
                      '<bTP>1</bTP><fspeed>1.5</fspeed><roadType>2</roadType><SelfType>1</SelfType>'
                      '<PodDir>90</PodDir><Rot>0</Rot><alldirRot>0</alldirRot></PointInfo>'),
    'crosses': (5, DECL + '<MapCorss/><CrossInfo><x>2</x><y>1</y><fxpos>-1.000</fxpos><fypos>0.250</fypos>'
                   '<qrcode>Q1</qrcode><nCoor>12a</nCoor></CrossInfo>'),
}
for name, (kind, doc) in map_docs.items():
    write('map_xml', name, bytes([kind]) + doc.encode('utf-8'))

# ---- settings and side files (first byte: which file) -----------------------------------
settings = {
    'param_setup': (0, DECL + '<BasicParam><ParamSetup><ScreenAutoLock Switch="1" WaitTime="10"/>'
                       '<AlarmTip>1</AlarmTip><AlarmSound>1</AlarmSound><VedioSavePath>/tmp/video</VedioSavePath>'
                       '<Language>0</Language><Platforms><Plat MapCode="ZM1"/></Platforms>'
                       '<CurMap IP="127.0.0.1" Port="8090" MapCode="ZM1" MapScale="1.000000" MapPosX="0.000000"'
                       ' MapPosY="0.000000" Tab="0"/></ParamSetup><MapOption><ShowCamera>1</ShowCamera>'
                       '<ShowMapGrid>0</ShowMapGrid></MapOption><HistoryPassphrase>k</HistoryPassphrase></BasicParam>'),
    'camera': (1, DECL + '<CameraInfo><CameraItem><CameraName>Gate</CameraName><coord x="3" y="4"/>'
                  '<ImgPath>camera/pic/gate.png</ImgPath><UserName>admin</UserName><Password>c2VjcmV0</Password>'
                  '<IpAddr>127.0.0.1</IpAddr><Port>554</Port><Passageway>1</Passageway></CameraItem></CameraInfo>'),
    'knock_off': (2, DECL + '<KnockOffInfo><KnockOffByMap><MapCode>ZM1</MapCode><Coordinates>'
                     '<coord x="1" y="2" th="90"/><coord x="3" y="4" th="0"/></Coordinates></KnockOffByMap>'
                     '<KnockOffByMap><MapCode>M3</MapCode><Coordinates><coord x="5" y="6" th="180"/></Coordinates>'
                     '</KnockOffByMap></KnockOffInfo>'),
    'knock_on': (3, DECL + '<KnockOnInfo><KnockOnByMap><MapCode>ZM1</MapCode><Coordinates>'
                    '<coord x="7" y="8" th="270"/></Coordinates></KnockOnByMap></KnockOnInfo>'),
    'background': (4, DECL + '<Background><Item x="0" y="0" w="10" h="10"/></Background>'),
}
for name, (which, doc) in settings.items():
    write('settings', name, bytes([which]) + doc.encode('utf-8'))

# ---- the login history (the document before it is enciphered) -------------------------
write('login_history', 'two_users',
      DECL + '<LarkmoorData><Database><SelSystem>2</SelSystem><SelIP>127.0.0.1:8090</SelIP><SelUser>op</SelUser>'
      '<Login><UserHistory><SystemMode SysMode="2"><CurrentSysIP>127.0.0.1</CurrentSysIP>'
      '<CurrentPort>8090</CurrentPort><CurrentSysUser>op</CurrentSysUser><IpAddress Address="127.0.0.1">'
      '<Username Name="op"><Password></Password><Remember>0</Remember><AutoLogin>0</AutoLogin>'
      '<ShowLock>1</ShowLock><LoginECS>0</LoginECS><Port>8090</Port><MapCode>ZM1</MapCode></Username>'
      '<Username Name="lead"><Remember>1</Remember></Username></IpAddress></SystemMode></UserHistory></Login>'
      '<CS_History><SystemMode><IpAddress>127.0.0.1</IpAddress><Port>8090</Port><EcsMode>2</EcsMode></SystemMode>'
      '</CS_History></Database></LarkmoorData>')

# The web-service answers (corpus/webservice) are the site simulator's own answers to each
# function, captured once from a running sitesim; their first byte picks the function
# (the order of the table in webservice.cpp).
# The whole HTTP answers (http_*) frame such bodies as servers do.
def http(status, headers, payload=b''):
    return (status + '\r\n' + ''.join(h + '\r\n' for h in headers) + '\r\n').encode() + payload


def chunked(payload, piece, extension='', trailers=()):
    out = b''
    for i in range(0, len(payload), piece):
        part = payload[i:i + piece]
        out += ('%x%s\r\n' % (len(part), extension)).encode() + part + b'\r\n'
    return out + b'0\r\n' + ''.join(t + '\r\n' for t in trailers).encode() + b'\r\n'


robots = b'{"code":0,"msg":"","data":{"robots":[{"id":7,"name":"R7","mapCode":"ZM1","size1":1.5}]}}'
platform = b'{"code":0,"msg":"","data":{"name":"Site","version":"1.0"}}'
token = b'{"code":0,"msg":"","data":{"token":"t"}}'
types = b'{"code":0,"msg":"","data":{"types":"1,2"}}'
JSON = 'Content-Type: application/json; charset=utf-8'
write('webservice', 'http_chunked_with_trailers',
      bytes([9]) + http('HTTP/1.1 200 OK', [JSON, 'Transfer-Encoding: chunked'],
                        chunked(robots, 16, ';name=value', ['Expires: 0'])))
write('webservice', 'http_1_0_until_the_close', bytes([5]) + http('HTTP/1.0 200 OK', [JSON], platform))
write('webservice', 'http_1_0_kept_alive',
      bytes([5]) + http('HTTP/1.0 200 OK', [JSON, 'Connection: Keep-Alive', 'Content-Length: %d' % len(platform)],
                        platform))
write('webservice', 'http_continue_first',
      bytes([0]) + http('HTTP/1.1 100 Continue', []) +
      http('HTTP/1.1 200 OK', ['content-length: %d' % len(token), 'CONNECTION: close'], token))
write('webservice', 'http_no_content', bytes([18]) + http('HTTP/1.1 204 No Content', ['Content-Length: 5']))
write('webservice', 'http_line_feeds_alone',
      bytes([10]) + http('HTTP/1.1 200 OK', [JSON, 'Content-Length: %d' % len(types)], types).replace(b'\r\n', b'\n'))
write('webservice', 'http_not_found', bytes([3]) + http('HTTP/1.1 404 Not Found', ['Content-Length: 9'], b'Not Found'))


# ---- reproducers of mended faults (regressions/<target>/): they run every time ------------
def regression(target, name, data):
    folder = os.path.join(HERE, 'regressions', target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data if isinstance(data, bytes) else data.encode('utf-8'))


# A settings file nested 80,000 levels deep, rewritten because VedioSavePath is empty.
depth = 80000
regression('settings', 'deep_nesting_rewritten',
        bytes([0]) + (DECL + '<BasicParam><ParamSetup><VedioSavePath></VedioSavePath></ParamSetup>'
                      + '<a>' * depth + '</a>' * depth + '</BasicParam>').encode('utf-8'))
# 200 maps announcing the most cells each, with four bytes of grid: every grid padded.
maps = [{'code': 'M%d' % i, 'rows': 1, 'columns': 1, 'cellCount': 2048000, 'cellValues': 'AAAAAA==',
         'cellDirections': 'AAAAAA=='} for i in range(200)]
regression('webservice', 'all_map_padded_grids',
        bytes([8]) + json.dumps({'code': 0, 'msg': '', 'data': {'maps': maps}}, separators=(',', ':')).encode())
# A robot size beyond float range.
regression('webservice', 'robot_size_beyond_float',
        bytes([9]) + b'{"code":0,"msg":"","data":{"robots":[{"id":7,"name":"R7","mapCode":"ZM1","size1":1e300,'
                     b'"size2":-1e300}]}}')
# A whole HTTP answer past each bound of the reader: a line (status, header, chunk size,
# trailer), the lines and bytes of a head (interim answers counted in) and of the trailers,
# the body's declared length, a chunk's size and its digits.
def chunked_head(rest):
    return bytes([9]) + http('HTTP/1.1 200 OK', ['Transfer-Encoding: chunked']) + rest


regression('webservice', 'http_status_line_past_its_bound', bytes([9]) + http('HTTP/1.1 200 ' + 'a' * 8200, []))
regression('webservice', 'http_header_line_past_its_bound', bytes([9]) + http('HTTP/1.1 200 OK', ['X-A: ' + 'a' * 8200]))
regression('webservice', 'http_header_lines_past_their_bound',
           bytes([9]) + http('HTTP/1.1 200 OK', ['X-A: b'] * 101))
regression('webservice', 'http_head_past_its_bytes',
           bytes([9]) + http('HTTP/1.1 200 OK', ['X-A: ' + 'a' * 8000] * 9))
regression('webservice', 'http_interim_answers_past_the_lines',
           bytes([9]) + http('HTTP/1.1 100 Continue', []) * 101 + http('HTTP/1.1 200 OK', ['Content-Length: 2'], b'{}'))
regression('webservice', 'http_chunk_size_line_past_its_bound', chunked_head(b'1;' + b'x' * 8200 + b'\r\n'))
regression('webservice', 'http_trailer_lines_past_their_bound',
           chunked_head(b'0\r\n' + b'T: v\r\n' * 101 + b'\r\n'))
regression('webservice', 'http_trailers_past_their_bytes',
           chunked_head(b'0\r\n' + (b'T: ' + b'v' * 8000 + b'\r\n') * 9 + b'\r\n'))
regression('webservice', 'http_declared_past_a_document',
           bytes([9]) + http('HTTP/1.1 200 OK', ['Content-Length: %d' % ((256 << 20) + 1)], b'{}'))
regression('webservice', 'http_declared_length_past_64_bits',
           bytes([9]) + http('HTTP/1.1 200 OK', ['Content-Length: ' + '9' * 30], b'{}'))
regression('webservice', 'http_chunk_past_a_document', chunked_head(b'10000001\r\n{}\r\n0\r\n\r\n'))
regression('webservice', 'http_chunk_size_past_64_bits', chunked_head(b'1' * 30 + b'\r\n{}\r\n0\r\n\r\n'))
# A chunk size of 17 digits, leading zeros: more than libcurl reads.
regression('webservice', 'http_chunk_size_of_17_digits', chunked_head(b'0' * 16 + b'2\r\n{}\r\n0\r\n\r\n'))

# Signed overflows in the generation B parsers.
regression('dispatcher', 'laser_angle_int_min',
        '<Message><Type>SLAM_LASER_INFO</Type><MapCode>ZM1</MapCode><Robot PosX="0" PosY="0" '
        'angle="-2147483648">41</Robot><SeqType>0</SeqType><PointNum>2</PointNum><PointData>3:5</PointData></Message>')
regression('dispatcher', 'offline_status_int_min',
        '<Message><Type>ROBOT_OFFLINE</Type><MapCode>ZM1</MapCode><Robots Count="1"><Robot><Id>21</Id>'
        '<Status>-2147483648</Status></Robot></Robots></Message>')
# One stray byte after the document: parsed in place, it was cut off and the status routed.
regression('dispatcher', 'status_stray_byte_after_document', '<Message><Type>ROBOT_STATUS</Type></Message>x')
# An alarm whose AlarmLevel start and end tags differ in one byte that is not UTF-8: the copy
# converted for routing reads both as one replacement character, the received text is not
# well-formed, and it was routed all the same.
regression('dispatcher', 'alarm_mismatched_tag',
        documents['alarm'].encode('utf-8').replace(b'<AlarmLevel>', b'<A\x9darmLevel>')
        .replace(b'</AlarmLevel>', b'</A\xecarmLevel>'))
# A topology map whose first neighbour entry has no Ultrasonic: both roads read back, and
# numbers beyond int and float range are clamped.
regression('map_xml', 'neighbour_entries_and_huge_numbers',
        bytes([0]) + (DECL + '<MapCfg><PointInfo><id>1</id><xpos>1e300</xpos><ypos>-1e300</ypos>'
                      '<RoadProperty>1e30</RoadProperty><Dir>nan</Dir><NeighbInfo><id>2</id><Rever>0</Rever>'
                      '<PodDir>-1</PodDir><id>3</id><Ultrasonic>99999999999</Ultrasonic><PodDir>5</PodDir>'
                      '</NeighbInfo></PointInfo><PointInfo><id>2</id><xpos>2</xpos><ypos>2</ypos></PointInfo>'
                      '<PointInfo><id>3</id><xpos>3</xpos><ypos>3</ypos></PointInfo></MapCfg>').encode('utf-8'))
# A map content of 25 MB that is no UTF-8: in the local code page each byte is a replacement
# character of three, and the text outgrew its room; the room it left was held beside the new
# one uncounted.
regression('map_record', 'content_outgrowing_its_room_in_the_local_code_page',
           map_record(prefix=b'<Map>', middle=b'\xd1' * 384, repeat=65535, rest=b'</Map>'))
# Cancelled while the content of 60,000 elements is read into its document: the content was
# dropped as too large, and the load warned it would take more memory than a recording may.
# Cancelled once every table was read, after a text had been cut: the load ended cancelled
# with a warning of what it would have left out.
regression('map_record', 'cancelled_after_a_warning', map_record(ip=b'y' * 5000, rest=grid, cancel=140))
regression('map_record', 'cancel_in_the_content_parse',
           map_record(prefix=b'<Map><Row>2</Row><Col>3</Col>', middle=b'<PointInfo/>', repeat=60000, rest=b'</Map>',
                      cancel=74))


# ---- generation C binary records (first byte: which reader) -----------------------------
def le(fmt, *values):
    return struct.pack('<' + fmt, *values)


def text(value, size):
    raw = value.encode('utf-8')[:size]
    return raw + b'\0' * (size - len(raw))


c_status = (le('i', 1) + text('ZC1', 32) + le('iiiiiiiiii', 7, 0, 3000, 4000, 0, 0, 0, 100100, 87, 2550)
            + le('hH', 2, 0x5000) + bytes([127, 0, 0, 1]) + bytes(20) + le('hh', 90, 0) + bytes([0, 2]) + bytes(10))
c_status_v6 = c_status[:76] + le('hH', 23, 0x5000) + bytes(4) + bytes([0xfe, 0x80] + [0] * 13 + [1]) + bytes(4) + c_status[104:]
c_path = le('i', 2) + text('ZC1', 32) + le('iii', 7, 3, 0) + b''.join(le('hhh', x, 4, 0) for x in (2, 3, 4))
c_block = le('i', 3) + text('ZC1', 32) + le('iii', 7, 2, 0) + le('iiii', 2, 4, 3, 4)
c_valid = le('i', 4) + text('ZC1', 32) + le('ii', 3, 0)
waybill = (le('i', 0) + text('ZC1', 32) + text('WB-1', 32) + text('T-1', 64) + text('RQ', 32) + text('站点', 32)
           + text('目标', 32) + text('S1', 32) + text('G1', 32) + le('iiiiiiiii', 2, 1, 2, 3, 4, 7, 10, 20, 0))
move = le('i', 0) + text('ZC1', 32) + text('MOVE-1', 64) + le('iiiiii', 2, 5, 6, 7, 30, 0)
charge = le('i', 0) + text('ZC1', 32) + text('CH-1', 64) + le('iiiii', 6, 7, 12, 7, 99) + le('hb', -5, -3) + bytes(5)
task_records = {'task_waybill': (2, waybill), 'task_move': (3, move), 'task_charge': (4, charge)}
write('zor_records', 'status', bytes([0]) + c_status)
write('zor_records', 'status_ipv6', bytes([0]) + c_status_v6)
write('zor_records', 'path', bytes([1]) + c_path)
write('zor_records', 'block_cell', bytes([2]) + c_block)
write('zor_records', 'valid_robots', bytes([3]) + c_valid)
for name, (kind, body_bytes) in task_records.items():
    write('zor_records', name, bytes([4]) + le('iii', 5, len(body_bytes), kind) + body_bytes)
write('zor_records', 'body_waybill', bytes([5]) + waybill)
write('zor_records', 'body_move', bytes([6]) + move)
write('zor_records', 'body_charge', bytes([7]) + charge)
# Sizes from the wire that once went unchecked: a short status, points past the data, a
# task body longer than the message and longer than the largest body.
regression('zor_records', 'status_one_byte_short', bytes([0]) + c_status[:119])
regression('zor_records', 'path_count_past_data', bytes([1]) + c_path[:-6])
regression('zor_records', 'task_body_past_message', bytes([4]) + le('iii', 5, 328, 2) + waybill[:200])
regression('zor_records', 'task_body_above_buffer', bytes([4]) + le('iii', 5, 1000, 2) + waybill + bytes(672))
regression('zor_records', 'map_code_without_terminator', bytes([0]) + c_status[:4] + b'M' * 32 + c_status[36:])
